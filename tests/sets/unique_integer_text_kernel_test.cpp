// unique of the integer classes, char, logical and strings against the
// ordered maps of positions, on random data with duplicates and the ends of
// each range; and long inputs (doubles, int32, strings), whose sort keys,
// runs and numbering of the elements the team shares (the floating classes:
// unique_kernel_test.cpp).
#include "sets/set_values.hpp"
#include "sets/teams.hpp"
#include "sets/unique_elements_check.hpp"

using namespace zenvol;
using namespace unique_reference;

namespace {

template <class T> class UniqueIntegerTextElements : public ::testing::Test {};
using integer_text_classes = ::testing::Types<int8, int32, uint64, char, logical, std::string>;
TYPED_TEST_SUITE(UniqueIntegerTextElements, integer_text_classes);

TYPED_TEST(UniqueIntegerTextElements, MatchTheOrderedMaps) { elements_match_the_ordered_maps<TypeParam>(); }

// Long inputs, whose sort keys, runs, C and numbering of the elements the
// team shares from item_team_from elements on: the maps again, on either
// side of that length and well above it.
template <class T> void long_input_matches_the_maps(std::mt19937_64& g, long n)
{
    std::vector<T> x(static_cast<std::size_t>(n));
    for (auto& v : x)
        v = draw<T>(g);
    const testing_values::pinned_team team(4);
    for (int mode = 0; mode < 3; ++mode) {
        const Outs out = run_unique(dense<T>({1, n}, x), mode_words(mode, false));
        const ref_result ref = ref_elements(x, mode != 2, mode != 1);
        const auto& c = out[0]->get<matrix<T>>();
        ASSERT_EQ(c.numel(), long(ref.c_pos.size())) << "mode " << mode;
        for (long k = 0; k < c.numel(); ++k)
            ASSERT_TRUE(same_bits<T>(c[k], x[std::size_t(ref.c_pos[std::size_t(k)])])) << "mode " << mode << " at " << k;
        ASSERT_EQ(doubles(out[1]), ref.ia) << "mode " << mode;
        ASSERT_EQ(doubles(out[2]), ref.ic) << "mode " << mode;
    }
}

TEST(UniqueElementsOnATeam, MatchTheOrderedMaps)
{
    std::mt19937_64 g(12);
    for (long n : {sets::item_team_from - 1, sets::item_team_from + 1, 140001L}) {
        long_input_matches_the_maps<double>(g, n);
        long_input_matches_the_maps<int32>(g, n);
        long_input_matches_the_maps<std::string>(g, n);
    }
}

} // namespace
