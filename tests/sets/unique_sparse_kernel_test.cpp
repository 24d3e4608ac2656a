// unique on sparse operands against the dense map reference, every zero one
// value, and the ordered row list for 'rows'.
#include "sets/unique_reference.hpp"

using namespace zenvol;
using namespace unique_reference;

namespace {

// ---- sparse --------------------------------------------------------------------------------------

// Sparse elements: the dense map reference with every zero one value, met
// where the first zero stands (stored values first in the map, so a zero's
// entry is keyed by +0).
template <class T> ref_result ref_sparse_elements(const std::vector<T>& x, bool sorted, bool first)
{
    std::vector<T> y = x;
    // A value that is neither NaN nor unequal to zero becomes T{}, so -0 and +0 fall into one
    // group. Only values change, so the positions ref_elements returns still index x.
    for (std::size_t i = 0; i < y.size(); ++i)
        if (!ref_nan(T(y[i])) && !(T(y[i]) != T{}))
            y[i] = T{};
    return ref_elements(y, sorted, first);
}

// Sparse rows: the ordered row list, each row inserted from the head; an
// equal row joins its group wherever that stands.
template <class T> ref_result ref_sparse_rows(const std::vector<T>& x, long m, long n, bool sorted, bool first)
{
    auto at = [&](std::int64_t r, long j) { return x[std::size_t(j * m + r)]; };
    // -1, 0 or 1 with R being placed; nan_pair when two NaNs met.
    auto cmp = [&](std::int64_t r, std::int64_t g, bool& nan_pair) {
        for (long j = 0; j < n; ++j) {
            const T a = at(r, j), b = at(g, j);
            const bool na = ref_nan(a), nb = ref_nan(b);
            // Two NaNs leave the order to the later columns, but the flag survives: a row can then
            // compare as 0 and still not count as equal, so rows with a NaN never share a group.
            if (na && nb) {
                nan_pair = true;
                continue;
            }
            if (na || nb)
                return na ? 1 : -1;
            if (a == b)
                continue;
            // Turns a zero real or imaginary part into +0, so the sign of a zero part cannot sway
            // ref_less.
            auto plus = [](const T& z) {
                if constexpr (is_complex_v<T>) {
                    using F = typename T::value_type;
                    return T(z.real() == 0 ? F(0) : z.real(), z.imag() == 0 ? F(0) : z.imag());
                } else {
                    return z;
                }
            };
            if (ref_less<T>{}(plus(a), plus(b)))
                return -1;
            if (ref_less<T>{}(plus(b), plus(a)))
                return 1;
            // The values differ, yet neither is less. The row being placed then goes ahead of the
            // one it ties with, so cmp is not antisymmetric and the result depends on the order of
            // insertion; std::sort could not use it.
            return -1;
        }
        return 0;
    };
    // Tests with !=, so a row of -0 is empty and a row with a NaN is not.
    auto empty = [&](std::int64_t r) {
        for (long j = 0; j < n; ++j)
            if (at(r, j) != T{})
                return false;
        return true;
    };
    std::list<std::vector<std::int64_t>> groups;
    std::int64_t e0 = -1, e1 = -1;
    for (std::int64_t r = 0; r < m; ++r)
        if (empty(r)) {
            e0 = e0 < 0 ? r : e0;
            e1 = r;
        }
    // The zero rows enter first, as one group of just their first and last row. Zero rows 1, 4 and
    // 6 give {1, 6}; a single zero row 2 gives {2, 2}, which does not disturb the minimum and
    // maximum taken below.
    if (e0 >= 0)
        groups.push_back({e0, e1});
    for (std::int64_t r = 0; r < m; ++r) {
        if (empty(r))
            continue;
        // The search for an equal group has to finish before a place is sought: a tie makes cmp
        // return -1, so the second walk could stop ahead of the group the row belongs to.
        auto it = groups.begin();
        for (; it != groups.end(); ++it) {
            bool nan_pair = false;
            if (cmp(r, it->front(), nan_pair) == 0 && !nan_pair)
                break;
        }
        if (it != groups.end()) {
            it->push_back(r);
            continue;
        }
        // Stops at the first group the row goes before, or appends at the end. A row that compares
        // as 0 only through NaN pairs moves on past the earlier one.
        for (it = groups.begin(); it != groups.end(); ++it) {
            bool nan_pair = false;
            if (cmp(r, it->front(), nan_pair) < 0)
                break;
        }
        groups.insert(it, std::vector<std::int64_t>{r});
    }
    std::vector<std::vector<std::int64_t>> list(groups.begin(), groups.end());
    auto smallest = [](const std::vector<std::int64_t>& g) { return *std::min_element(g.begin(), g.end()); };
    // Groups share no row, so their smallest indices differ and this gives the order of first
    // appearance.
    if (!sorted)
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return smallest(a) < smallest(b); });
    ref_result out;
    out.ic.assign(std::size_t(m), 0);
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto [lo, hi] = std::minmax_element(list[k].begin(), list[k].end());
        // Rows arrive in ascending order, so the front is the group's smallest row even when ia
        // reports the last. For {1, 4} with last indices, c_pos gets 1 and ia gets 5.
        out.c_pos.push_back(list[k].front());
        out.ia.push_back(double((first || !sorted ? *lo : *hi) + 1));
        for (std::int64_t r : list[k])
            out.ic[std::size_t(r)] = double(k + 1);
    }
    // Zero rows between e0 and e1 are in no group and take their number from e0: of zero rows 1, 4
    // and 6, row 4 is filled in here.
    for (std::int64_t r = 0; r < m; ++r)
        if (empty(r))
            out.ic[std::size_t(r)] = out.ic[std::size_t(e0)];
    return out;
}

template <class T> T sparse_draw(std::mt19937_64& g) { return g() % 3 == 0 ? T{} : draw<T>(g); }

template <class T> class UniqueSparse : public ::testing::Test {};
using sparse_classes = ::testing::Types<double, single, complex_double, complex_single, logical>;
TYPED_TEST_SUITE(UniqueSparse, sparse_classes);

TYPED_TEST(UniqueSparse, ElementsMatchTheOrderedMaps)
{
    std::mt19937_64 g(3);
    for (auto [r, c] : {std::pair{1L, 6L}, std::pair{4L, 3L}, std::pair{50L, 40L}, std::pair{3L, 2L}}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(r * c));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = sparse_draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, false);
            const Outs out = run_unique(sparse_of<TypeParam>(r, c, x), words);
            const ref_result ref = ref_sparse_elements(x, sorted, first);
            const std::vector<TypeParam> cfull = full_of<TypeParam>(out[0]);
            ASSERT_EQ(cfull.size(), ref.c_pos.size());
            for (std::size_t k = 0; k < cfull.size(); ++k) {
                const TypeParam want = x[std::size_t(ref.c_pos[k])];
                // want comes from x, where a zero may still be -0, so two zeros match whatever
                // their sign. NaN differs from T{} and therefore needs same_bits.
                ASSERT_TRUE(same_bits(cfull[k], want) || (!(want != TypeParam{}) && cfull[k] == TypeParam{}))
                    << r << "x" << c << " mode " << mode << " at " << k;
            }
            ASSERT_EQ(doubles(out[1]), ref.ia) << r << "x" << c << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << r << "x" << c << " mode " << mode;
        }
    }
}

TYPED_TEST(UniqueSparse, RowsMatchTheOrderedRowList)
{
    std::mt19937_64 g(8);
    for (auto [m, n] : {std::pair{1L, 3L}, std::pair{6L, 1L}, std::pair{60L, 2L}, std::pair{300L, 3L}}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(m * n));
        // At least half the values are zero on average, so that wholly zero rows turn up too.
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = g() % 2 ? TypeParam{} : draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, true);
            const Outs out = run_unique(sparse_of<TypeParam>(m, n, x), words);
            const ref_result ref = ref_sparse_rows(x, m, n, sorted, first);
            const std::vector<TypeParam> cfull = full_of<TypeParam>(out[0]);
            const long u = long(ref.c_pos.size());
            ASSERT_EQ(long(cfull.size()), u * n) << m << "x" << n << " mode " << mode;
            for (long k = 0; k < u; ++k)
                for (long j = 0; j < n; ++j) {
                    const TypeParam want = x[std::size_t(j * m + ref.c_pos[std::size_t(k)])];
                    ASSERT_TRUE(same_bits(cfull[std::size_t(j * u + k)], want) || (!(want != TypeParam{}) && cfull[std::size_t(j * u + k)] == TypeParam{}))
                        << m << "x" << n << " mode " << mode;
                }
            ASSERT_EQ(doubles(out[1]), ref.ia) << m << "x" << n << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << m << "x" << n << " mode " << mode;
        }
    }
}


} // namespace
