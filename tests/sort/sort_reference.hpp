/*
 * Checks the library's sort on random matrices against slow comparison sorts computed here. A test
 * body calls match_the_comparison_sort_on_random_data, which fills each shape once through draw
 * and passes that same data to check_against_reference for every combination of options. The check
 * calls sort by name, then rebuilds the expected answer for each slice and compares the two. The
 * flag draw_finite is shared by the floating draws, so it has to be set before the data are drawn
 * and cleared on the way out.
 */
#pragma once
// sort's reference for the keyed sorters: random data with NaN, signed zeros,
// infinities and many duplicates, sorted by comparisons as the orders are
// written, slice by slice. Each class group's test file instantiates it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library.hpp"
#include "sort/slice.hpp"
#include "support/values.hpp"

namespace sorttest {

using namespace zenvol;
using namespace zenvol::sorting;

class SortTest : public ::testing::Test {
protected:
    // GoogleTest builds a fixture object for each test, so this member lives for the whole test
    // body and every zv::call made in it.
    zv::library lib;
};

// ---- random data with NaN, signed zeros, infinities and many duplicates ----------------

template <class T> T draw(std::mt19937_64& g);

// Finite values only where draw_finite is set: floating slices are sorted
// apart from the others when they hold no NaN and no infinity.
inline bool draw_finite = false;

// Picks from the pool for 11 of the 16 values of r, or for 7 of them when only finite values are
// wanted, and otherwise draws uniformly from -3 up to 3.
template <class F> F draw_float(std::mt19937_64& g)
{
    // The order matters: the four values that are not finite must stay last, because the finite
    // mode drops them by shortening the usable length by 4.
    static const F pool[] = {F(0), -F(0), F(1), F(-1), F(2), F(-2), F(0.5), F(NAN), -F(NAN), F(INFINITY), -F(INFINITY)};
    const unsigned r = g() % 16;
    if (r < std::size(pool) - (draw_finite ? 4 : 0))
        return pool[r];
    return static_cast<F>(std::uniform_real_distribution<double>(-3, 3)(g));
}
// Full specialisations are not implicitly inline, so the keyword is needed for a header that
// several test files include.
template <> inline double draw<double>(std::mt19937_64& g) { return draw_float<double>(g); }
template <> inline single draw<single>(std::mt19937_64& g) { return draw_float<single>(g); }
template <> inline complex_double draw<complex_double>(std::mt19937_64& g)
{
    // About one imaginary part in three is exactly zero, which mixes real values among the complex
    // ones. Braces evaluate from left to right, so the sequence of draws is fixed.
    return {draw_float<double>(g), g() % 3 ? draw_float<double>(g) : 0.0};
}
template <> inline complex_single draw<complex_single>(std::mt19937_64& g)
{
    return {draw_float<single>(g), g() % 3 ? draw_float<single>(g) : 0.0f};
}
// One draw in eight gives the lowest value, one the highest, three a small number from -3 to 3,
// and three arbitrary low bits of the generator.
template <class I> I draw_int(std::mt19937_64& g)
{
    const unsigned r = g() % 8;
    if (r == 0)
        return std::numeric_limits<I>::min();
    if (r == 1)
        return std::numeric_limits<I>::max();
    // For unsigned classes the negative numbers wrap to the top of the range: -3 becomes 253 in
    // uint8. Duplicates thus gather at both ends.
    if (r < 5)
        return static_cast<I>(static_cast<int>(g() % 7) - 3);
    return static_cast<I>(g());
}
template <> inline int8 draw<int8>(std::mt19937_64& g) { return draw_int<int8>(g); }
template <> inline int16 draw<int16>(std::mt19937_64& g) { return draw_int<int16>(g); }
template <> inline int32 draw<int32>(std::mt19937_64& g) { return draw_int<int32>(g); }
template <> inline int64 draw<int64>(std::mt19937_64& g) { return draw_int<int64>(g); }
template <> inline uint8 draw<uint8>(std::mt19937_64& g) { return draw_int<uint8>(g); }
template <> inline uint16 draw<uint16>(std::mt19937_64& g) { return draw_int<uint16>(g); }
template <> inline uint32 draw<uint32>(std::mt19937_64& g) { return draw_int<uint32>(g); }
template <> inline uint64 draw<uint64>(std::mt19937_64& g) { return draw_int<uint64>(g); }
template <> inline char draw<char>(std::mt19937_64& g) { return static_cast<char>(draw_int<int8>(g)); }
template <> inline logical draw<logical>(std::mt19937_64& g) { return (g() & 1) != 0; }
template <> inline std::string draw<std::string>(std::mt19937_64& g)
{
    // The lengths passed for the strings with a null character keep it in the value; without the
    // 4, the last entry would end at "ab".
    static const std::string pool[] = {"", "a", "ab", "B", "abc", "\xc3\xa9", std::string(1, '\0'),
                                       "long common prefix", "long common prefix a", "long common prefix b",
                                       "long commo", std::string("ab\0c", 4)};
    return pool[g() % std::size(pool)];
}

// ---- the reference: the slice sorted by comparisons, per slice ---------------------------

template <class F> void with_order(bool low, int method_code, F&& f)
{
    // Turns the run-time choices into template arguments, since the orders take them as types. Any
    // method code other than 0 and 1 means magnitude.
    auto by_method = [&]<missing P>() {
        if (method_code == 0)
            f.template operator()<P, method::automatic>();
        else if (method_code == 1)
            f.template operator()<P, method::real>();
        else
            f.template operator()<P, method::magnitude>();
    };
    if (low)
        by_method.template operator()<missing::low>();
    else
        by_method.template operator()<missing::high>();
}

template <class T> bool same_element(const T& a, const T& b)
{
    // Comparing bytes tells -0 from +0 and lets a NaN match itself, where == would do the
    // opposite.
    if constexpr (std::is_trivially_copyable_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}

// Codes, not flags: placement is 0 auto, 1 first, 2 last; method is 0 auto, 1 real, 2 abs.
struct options {
    bool ascending;
    int placement;
    int method;
};

// Sorts A (rows x cols) along dim (0 or 1) as the host would, and checks B and I
// against the comparison sort of every slice: with I exactly; without I, B is
// a permutation of the slice in order (equal values that differ may come either way).
template <class T> void check_against_reference(const std::vector<T>& data, long rows, long cols, int dim, options o,
                                                bool want_index)
{
    using S = std::conditional_t<std::is_same_v<T, logical>, int8, T>;
    Ins in{zvtest::array<T>({rows, cols}, data), std::make_shared<zo_obj>(double(dim + 1)),
           std::make_shared<zo_obj>(o.ascending ? "ascend" : "descend", tc_char),
           std::make_shared<zo_obj>("MissingPlacement", tc_char),
           std::make_shared<zo_obj>(o.placement == 0 ? "auto" : o.placement == 1 ? "first" : "last", tc_char),
           std::make_shared<zo_obj>("ComparisonMethod", tc_char),
           std::make_shared<zo_obj>(o.method == 0 ? "auto" : o.method == 1 ? "real" : "abs", tc_char)};
    Outs out = zv::call("sort", in, want_index ? 2 : 1);
    const matrix<T>& b = out[0]->get<matrix<T>>();
    // Storage is by columns. For 61 x 70 along dim 1, len is 70, slices is 61, step is 61 and next
    // is 1, so element t of slice q sits at q + 61 * t.
    const long len = dim == 0 ? rows : cols, slices = dim == 0 ? cols : rows;
    const long step = dim == 0 ? 1 : rows, next = dim == 0 ? rows : 1;
    // Missing values rank low when they must come first ascending or last descending. Auto ranks
    // them high, hence last ascending and first descending.
    const bool low = o.placement != 0 && (o.ascending ? o.placement == 1 : o.placement == 2);
    // A failed ASSERT leaves only this lambda, skipping the remaining slices; nothing follows the
    // call, so the check ends there too.
    with_order(low, o.method, [&]<missing P, method M>() {
        const sort_less<S, P, M> less;
        for (long q = 0; q < slices; ++q) {
            std::vector<S> values;
            for (long t = 0; t < len; ++t)
                values.push_back(static_cast<S>(data[q * next + t * step]));
            std::vector<std::int64_t> positions(len);
            sort_slice_plain<S, P, M>(values.data(), len, positions.data(), o.ascending, true);
            for (long t = 0; t < len; ++t) {
                const T got = b[q * next + t * step];
                if (want_index) {
                    const double pos = out[1]->get<matrix<double>>()[q * next + t * step];
                    // Reference positions count from 0 and the returned index from 1. Exact
                    // equality also pins the order of ties.
                    ASSERT_EQ(pos, double(positions[t] + 1)) << "slice " << q << " place " << t;
                    ASSERT_TRUE(same_element(got, data[q * next + positions[t] * step]));
                } else {
                    // Equivalent to the reference's element at this place.
                    const S want = values[positions[t]];
                    // Neither being less means equivalent, a symmetric test, so the direction of
                    // the sort does not matter here.
                    ASSERT_FALSE(less(static_cast<S>(got), want) || less(want, static_cast<S>(got)))
                        << "slice " << q << " place " << t;
                }
            }
            // Numbers sorted through keys come in one arrangement, equal
            // values that differ (-0 and +0, NaNs, equal magnitudes) included.
            if constexpr (std::is_same_v<S, T> && (is_floating_v<S> || is_signed_int_v<S> || is_unsigned_int_v<S>)) {
                // Slices shorter than keyed_floor are not held to one arrangement of equal values,
                // only to the checks around this one.
                if (!want_index && len >= keyed_floor) {
                    std::vector<S> values;
                    for (long t = 0; t < len; ++t)
                        values.push_back(data[q * next + t * step]);
                    std::stable_sort(values.begin(), values.end(), order_without_index<S, P, M>{o.ascending});
                    for (long t = 0; t < len; ++t)
                        ASSERT_TRUE(same_element(b[q * next + t * step], values[t])) << "slice " << q << " place " << t;
                }
            }
            if (!want_index) {
                // And a permutation of the slice.
                std::vector<T> mine, theirs;
                for (long t = 0; t < len; ++t) {
                    mine.push_back(b[q * next + t * step]);
                    theirs.push_back(data[q * next + t * step]);
                }
                // Elements become byte strings because NaN and complex values have no usable < for
                // sorting. Equivalence alone would pass {+0, +0} as the result of {-0, +0};
                // comparing the sorted bytes catches it.
                auto bytes = [](const T& x) {
                    if constexpr (std::is_trivially_copyable_v<T>)
                        return std::string(reinterpret_cast<const char*>(&x), sizeof(T));
                    else
                        return x;
                };
                std::vector<std::string> m, t;
                for (const T& x : mine)
                    m.push_back(bytes(x));
                for (const T& x : theirs)
                    t.push_back(bytes(x));
                std::sort(m.begin(), m.end());
                std::sort(t.begin(), t.end());
                ASSERT_EQ(m, t);
            }
        }
    });
}

// Slices on both sides of the length where comparisons give way to keys, as
// vectors and as the columns and rows of a matrix, in every variant.
template <class T> void match_the_comparison_sort_on_random_data(bool finite = false)
{
    // The fixed seed makes the generator give the same sequence on each run.
    std::mt19937_64 g(1234);
    draw_finite = finite;
    struct shape {
        long rows, cols;
        int dim;
    };
    // The first two shapes sit just below and at keyed_floor, one as a column and one as a row.
    // Each shape goes through 2 * 3 * 3 * 2 = 36 variants.
    const shape shapes[] = {{keyed_floor - 1, 1, 0}, {1, keyed_floor, 1}, {3000, 1, 0}, {40000, 1, 0},
                            {61, 70, 0},          {61, 70, 1}};
    for (const shape& s : shapes) {
        std::vector<T> data(static_cast<std::size_t>(s.rows * s.cols));
        for (std::size_t k = 0; k < data.size(); ++k)
            data[k] = draw<T>(g);
        for (bool ascending : {true, false})
            for (int placement = 0; placement < 3; ++placement)
                for (int method = 0; method < 3; ++method)
                    for (bool want_index : {true, false}) {
                        SCOPED_TRACE(::testing::Message() << s.rows << "x" << s.cols << " dim " << s.dim + 1
                                                          << (ascending ? " ascend" : " descend") << " placement "
                                                          << placement << " method " << method
                                                          << (want_index ? " [B,I]" : " B"));
                        check_against_reference<T>(data, s.rows, s.cols, s.dim,
                                                           {ascending, placement, method}, want_index);
                        // An ASSERT in the callee returns only from there, so the loops must ask
                        // for the failure themselves. The flag is cleared first, or later tests in
                        // the same program would draw finite data only.
                        if (::testing::Test::HasFatalFailure()) {
                            draw_finite = false;
                            return;
                        }
                    }
    }
    draw_finite = false;
}

} // namespace sorttest
