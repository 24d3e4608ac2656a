// unique with 'rows' against a lexicographic row sort of the same random
// matrices: NaN rows, signed zeros and complex ties, in each of the three modes.
#include "sets/unique_reference.hpp"

using namespace zenvol;
using namespace unique_reference;

namespace {

// Feeds one random column-major matrix at a time to run_unique with the row words and checks its
// three outputs against ref_rows, which works on the same data in x. The distinct rows are read
// back from x at the positions in ref.c_pos; ia and ic are compared whole.
template <class T> class UniqueRows : public ::testing::Test {};
TYPED_TEST_SUITE(UniqueRows, element_classes);

TYPED_TEST(UniqueRows, MatchTheLexicographicSort)
{
    std::mt19937_64 g(5);
    for (long m : {1L, 3L, 40L, 5000L})
        for (long n : {1L, 2L, 3L}) {
            std::vector<TypeParam> x(static_cast<std::size_t>(m * n));
            for (std::size_t i = 0; i < x.size(); ++i)
                x[i] = draw<TypeParam>(g);
            for (int mode = 0; mode < 3; ++mode) {
                // Mode 0 is sorted with first indices, mode 1 sorted with last, and mode 2
                // unsorted with first again.
                const bool sorted = mode != 2, first = mode != 1;
                const std::vector<const char*> words = mode_words(mode, true);
                const Outs out = run_unique(dense<TypeParam>({m, n}, x), words);
                const ref_result ref = ref_rows(x, m, n, sorted, first);
                const auto& c = out[0]->get<matrix<TypeParam>>();
                const long u = long(ref.c_pos.size());
                ASSERT_EQ(c.numel(), u * n) << m << "x" << n << " mode " << mode;
                // Row k of column j sits at j * u + k in c, which has u rows, but at j * m +
                // c_pos[k] in x.
                for (long k = 0; k < u; ++k)
                    for (long j = 0; j < n; ++j)
                        ASSERT_TRUE(same_bits<TypeParam>(c[j * u + k], x[std::size_t(j * m + ref.c_pos[std::size_t(k)])]))
                            << m << "x" << n << " mode " << mode;
                ASSERT_EQ(doubles(out[1]), ref.ia) << m << "x" << n << " mode " << mode;
                ASSERT_EQ(doubles(out[2]), ref.ic) << m << "x" << n << " mode " << mode;
            }
        }
}


} // namespace
