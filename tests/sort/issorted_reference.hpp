/*
 * Judges the same random arrays twice, once with issorted_check and once with a slower reference,
 * and expects equal answers. Values go from pool_of into arrays that mostly keep an order;
 * gathered and rows_gathered then walk them with plain, plain_equal and plain_missing. Sparse
 * matrices are compared with issorted_check on their full form instead, so those tests rely on the
 * full checks being right. The drivers seed their own generators, so a failure repeats, and they
 * count sorted answers to make sure that both outcomes occur.
 */
#pragma once
// The plain walk the sortedness checks must agree with: gather each vector and
// compare neighbours by the plain order (hypot and atan2 for complex keys),
// over random arrays that mostly keep an order. Sparse matrices answer as
// their full matrices. Each class group's test file instantiates it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sort/issorted.hpp"

namespace issortedtest {

using namespace zenvol;
using namespace zenvol::sortedness;

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- the plain order -------------------------------------------------------------

template <class T, method M, group P> struct plain {
    // Outside complex types this is the library's own order, so the comparison there tests how the
    // vectors are scanned, not how two elements are ordered.
    static bool before(const T& a, const T& b) { return order<T, M, P>::before(a, b); }
};

// Complex keys straight from hypot and atan2, as the order is defined.
template <class F, method M, group P> struct plain<std::complex<F>, M, P> {
    using C = std::complex<F>;
    // -1 x first, 1 y first, 0 tie and stop, 2 next key
    static int key(F p, F q)
    {
        const bool np = std::isnan(p), nq = std::isnan(q);
        // Two missing keys are a tie that ends the comparison; the angle is not consulted.
        if (np && nq)
            return 0;
        // A single missing key goes first or last as P says, whatever the other key is.
        if (np)
            return P == group::missing_low ? -1 : 1;
        if (nq)
            return P == group::missing_low ? 1 : -1;
        return p < q ? -1 : q < p ? 1 : 2;
    }
    static bool before(const C& a, const C& b)
    {
        // The real method is not defined anew here; it uses the library's order.
        if constexpr (M == method::real)
            return order<C, M, P>::before(a, b);
        // hypot stays finite where the sum of squares would overflow: 1e308 + 1e308i has a
        // magnitude of about 1.41e308. It also gives infinity when one part is infinite and the
        // other NaN, so such a value is missing only by its angle.
        int k = key(std::hypot(a.real(), a.imag()), std::hypot(b.real(), b.imag()));
        if (k != 2)
            return k == -1;
        // Reached only when the magnitudes are equal. 3 + 4i and 4 + 3i both have magnitude 5, and
        // their angles of about 0.93 and 0.64 put 4 + 3i first.
        F ta = std::atan2(a.imag(), a.real()), tb = std::atan2(b.imag(), b.real());
        // Under abs the sign of the angle does not count, so 3 + 4i and 3 - 4i tie.
        if (M == method::abs) {
            ta = std::fabs(ta);
            tb = std::fabs(tb);
        }
        return key(ta, tb) == -1;
    }
};

// Equality of values, not a tie in the order: -0.0 equals 0.0, and NaN does not equal itself.
template <class T> bool plain_equal(const T& a, const T& b) { return a == b; }
// A complex value is missing if either part is NaN. Types without NaN have no missing value here,
// the empty string included.
template <class T> bool plain_missing(const T& a)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isnan(a);
    else if constexpr (is_complex_v<T>)
        return std::isnan(a.real()) || std::isnan(a.imag());
    else
        return false;
}

// The walk as written: every vector gathered, then judged pair by pair.
template <class T, method M, group P, test D> bool gathered(const matrix<T>& a, long dim)
{
    using O = plain<T, M, P>;
    const dim_vec& e = a.dims();
    // Neighbours along dim lie inner elements apart, and a block of n * inner elements repeats
    // outer times. For dims {2, 3, 4} and dim 1, inner is 2, n is 3 and outer is 4; the vector
    // with o = 1 and j = 1 reads positions 7, 9 and 11.
    long inner = 1, n = e[static_cast<std::size_t>(dim)], outer = 1;
    for (long k = 0; k < static_cast<long>(e.size()); ++k) {
        if (k < dim)
            inner *= e[static_cast<std::size_t>(k)];
        if (k > dim)
            outer *= e[static_cast<std::size_t>(k)];
    }
    std::vector<T> v;
    for (long o = 0; o < outer; ++o)
        for (long j = 0; j < inner; ++j) {
            v.clear();
            for (long i = 0; i < n; ++i)
                v.push_back(a[o * n * inner + j + i * inner]);
            const bool strict = D == test::strictascend || D == test::strictdescend;
            const bool up = D == test::ascend || D == test::strictascend;
            // A pair fails only if it is truly the wrong way round, so ties pass. Vectors of one
            // element have no pair to fail.
            for (std::size_t k = 1; k < v.size(); ++k)
                if (up ? O::before(v[k], v[k - 1]) : O::before(v[k - 1], v[k]))
                    return false;
            // Strict order also refuses equal neighbours and any missing value, even in a vector
            // of one element, which is why k starts at 0. A mere tie still passes: under abs, 3 +
            // 4i next to 3 - 4i is not a pair of equals.
            if (strict)
                for (std::size_t k = 0; k < v.size(); ++k)
                    if (plain_missing(v[k]) || (k > 0 && plain_equal(v[k - 1], v[k])))
                        return false;
        }
    return true;
}

// Rows compared whole, one pair of rows at a time.
template <class T, method M, group P> bool rows_gathered(const matrix<T>& a)
{
    // Without rows the column count is taken as 0, which avoids a division by zero; such a matrix
    // is in order.
    const long n = a.rows(), cols = n ? a.numel() / n : 0;
    for (long r = 1; r < n; ++r) {
        std::vector<T> x, y;
        for (long c = 0; c < cols; ++c) {
            x.push_back(a[c * n + r - 1]);
            y.push_back(a[c * n + r]);
        }
        std::size_t c = 0;
        // The first column where the rows differ decides. NaN is unequal to NaN, so two missing
        // values also stop the search here; they tie in the order, and the later columns are not
        // looked at.
        while (c < x.size() && plain_equal(x[c], y[c]))
            ++c;
        if (c < x.size() && plain<T, M, P>::before(y[c], x[c]))
            return false;
    }
    return true;
}

// ---- random arrays, mostly in order --------------------------------------------

template <class T> struct pool_of;
// Holds both zeros, which are equal but have different bits, and tiny values of either sign next
// to them.
template <> struct pool_of<double> {
    static std::vector<double> get() { return {-inf, -3, -2, -1, -0.0, 0, 1, 2, 3, inf, nan, 1e-300, -1e-300}; }
};
// From 2^24 on, single values lie 2 apart, so 16777216 and 16777218 are direct neighbours. 1e-40
// is subnormal.
template <> struct pool_of<float> {
    static std::vector<float> get()
    {
        return {-INFINITY, -2.f, -1.f, -0.f, 0.f, 1.f, 2.f, 16777216.f, 16777218.f, INFINITY, NAN, 1e-40f};
    }
};
template <class F> struct pool_of<std::complex<F>> {
    static std::vector<std::complex<F>> get()
    {
        using C = std::complex<F>;
        // All 81 pairs of these parts are used, so NaN and infinity meet each other and each sign
        // of zero.
        const F parts[] = {F(-1), F(-0.0), F(0), F(1), F(2), F(NAN), F(INFINITY), F(-INFINITY), F(1e-20)};
        std::vector<C> v;
        for (F re : parts)
            for (F im : parts)
                v.emplace_back(re, im);
        // Magnitudes that differ in the last places, or not at all.
        for (int k = 1; k < 12; ++k) {
            // The points have magnitude 1 or 3 apart from rounding, at changing angles, so their
            // order hangs on the last bits of the magnitude or on the angle.
            const F t = F(0.37) * F(k);
            v.emplace_back(std::cos(t), std::sin(t));
            v.emplace_back(F(3) * std::cos(t), -F(3) * std::sin(t));
            v.emplace_back(std::nextafter(F(1), F(2)), F(0));
        }
        // Three values of magnitude exactly 5 that only the angle can order, then one whose
        // magnitude is the next number above 5.
        v.emplace_back(F(3), F(4));
        v.emplace_back(F(4), F(3));
        v.emplace_back(F(5), F(0));
        v.emplace_back(std::nextafter(F(5), F(6)), F(0));
        if constexpr (std::is_same_v<F, double>) {
            // These defeat a comparison by squares. The square of 1e308 overflows and that of
            // 1e-310 becomes 0, while the squares of the last two are subnormal and keep few
            // digits, although 1.41e-160 must still come before 1.5e-160.
            v.emplace_back(1e308, 1e308);
            v.emplace_back(1e-310, 0);
            v.emplace_back(0, 2e-310);
            v.emplace_back(1e-160, 1e-160);
            v.emplace_back(1.5e-160, 0);
        } else {
            // The same for single: the square of 1e38 overflows, and the squares of the two small
            // ones become 0.
            v.emplace_back(1e38f, 1e38f);
            v.emplace_back(1e-44f, 0);
            v.emplace_back(0, 2e-44f);
        }
        return v;
    }
};
// The magnitude of -128 does not fit into int8, which matters to the orders by abs.
template <> struct pool_of<int8> {
    static std::vector<int8> get() { return {-128, -3, -1, 0, 1, 3, 127}; }
};
// 2^53 and 2^53 + 1 become the same double, so an order that went through double would take them
// for equal.
template <> struct pool_of<int64> {
    static std::vector<int64> get()
    {
        return {std::numeric_limits<int64>::min(), -9007199254740993, -3, 0, 3, 9007199254740992, 9007199254740993,
                std::numeric_limits<int64>::max()};
    }
};
// The middle pair lies on either side of the signed 32-bit limit, so a signed comparison would
// order it wrongly.
template <> struct pool_of<uint32> {
    static std::vector<uint32> get() { return {0, 1, 2147483647u, 2147483648u, 4294967295u}; }
};
// Bytes from 0x80 up are negative where char is signed, so signed and unsigned orders differ on
// them.
template <> struct pool_of<char> {
    static std::vector<char> get()
    {
        return {char(0), char(5), char(0x7F), char(0x80), char(0xFB), char(0xFF), 'a', 'b'};
    }
};
template <> struct pool_of<logical> {
    static std::vector<logical> get() { return {false, true}; }
};
// Has the empty string, a chain of prefixes, a capital letter that sorts before the small ones by
// byte value, and bytes above 0x7F.
template <> struct pool_of<std::string> {
    static std::vector<std::string> get() { return {"", "a", "ab", "abc", "b", "Zoo", "apple", "\xc3\xa9"}; }
};

// An array of random shape whose vectors along dim mostly keep the order of
// (M, P), rising or falling; now and then an element is drawn at random.
template <class T, method M, group P>
matrix<T> mostly_ordered(std::mt19937_64& gen, long& dim, bool falling)
{
    const std::vector<T> values = pool_of<T>::get();
    std::uniform_int_distribution<std::size_t> any(0, values.size() - 1);
    const int nd = 1 + static_cast<int>(gen() % 3);
    // At least two extents are always given; the second is 1 when a single dimension was drawn.
    dim_vec d(static_cast<std::size_t>(std::max(nd, 2)), 1);
    for (int k = 0; k < nd; ++k)
        d[static_cast<std::size_t>(k)] = 1 + static_cast<long>(gen() % 7);
    matrix<T> a(d);
    // Drawn only after the matrix is built, since its number of dimensions may be smaller than the
    // length of d.
    dim = static_cast<long>(gen() % static_cast<unsigned>(a.ndims())); // trailing ones are dropped
    long inner = 1, n = d[static_cast<std::size_t>(dim)];
    for (long k = 0; k < dim; ++k)
        inner *= d[static_cast<std::size_t>(k)];
    const bool noisy = gen() % 3 == 0;
    for (long i = 0; i < a.numel(); ++i) {
        // The place of element i within its vector: with inner 2 and n 3, element 5 gives 5 / 2 =
        // 2 and is the last of its vector. Place 0 has no predecessor and takes any value.
        const long along = (i / inner) % n;
        T v = values[any(gen)];
        // In a third of the arrays, about one element in eight skips the search for a fitting
        // value and may break the order.
        if (along > 0 && !(noisy && gen() % 8 == 0)) {
            // The predecessor lies inner elements back and is already filled, because i rises
            // through the array.
            const T& prev = a[i - inner];
            // The tries are limited because few values may follow an extreme one. After the last
            // try the value drawn is kept, even if it is out of order.
            for (int tries = 0; tries < 40; ++tries) {
                const bool out_of_order =
                    falling ? plain<T, M, P>::before(prev, v) : plain<T, M, P>::before(v, prev);
                // A fitting value that equals its predecessor is turned down three times in four.
                // Long runs of equals would leave the strict checks with little but failures.
                if (!out_of_order && !(gen() % 4 != 0 && plain_equal(prev, v)))
                    break;
                v = values[any(gen)];
            }
        }
        a[i] = v;
    }
    return a;
}

template <class T, method M, group P> void agree_on_random_arrays(unsigned seed)
{
    constexpr int C = class_code_v<T>;
    std::mt19937_64 gen(seed);
    int sorted_seen = 0;
    for (int trial = 0; trial < 400; ++trial) {
        long dim = 0;
        const matrix<T> a = mostly_ordered<T, M, P>(gen, dim, trial % 2 == 1);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " dim " << dim);
        const bool up = issorted_check<C, M, test::ascend, P>(a, dim);
        EXPECT_EQ(up, (gathered<T, M, P, test::ascend>(a, dim)));
        EXPECT_EQ((issorted_check<C, M, test::descend, P>(a, dim)), (gathered<T, M, P, test::descend>(a, dim)));
        EXPECT_EQ((issorted_check<C, M, test::strictascend, P>(a, dim)),
                  (gathered<T, M, P, test::strictascend>(a, dim)));
        EXPECT_EQ((issorted_check<C, M, test::strictdescend, P>(a, dim)),
                  (gathered<T, M, P, test::strictdescend>(a, dim)));
        // Rows are compared whole only in matrices of two dimensions, since rows_gathered treats
        // its argument as one page.
        if (a.ndims() == 2) {
            EXPECT_EQ((issorted_check<C, M, test::rows, P>(a, 0)), (rows_gathered<T, M, P>(a)));
        }
        // Counts the arrays found ascending. Odd trials are built falling, so of the 400 answers
        // many should be false.
        sorted_seen += up;
    }
    // The arrays must exercise both answers.
    EXPECT_GT(sorted_seen, 40);
    EXPECT_LT(sorted_seen, 360);
}

// The methods and placements of missing values each get their own seed, so they are tried on
// different arrays.
template <class T> void agree_in_every_order()
{
    agree_on_random_arrays<T, method::automatic, group::missing_high>(1);
    agree_on_random_arrays<T, method::automatic, group::missing_low>(2);
    agree_on_random_arrays<T, method::real, group::missing_high>(3);
    agree_on_random_arrays<T, method::real, group::missing_low>(4);
    agree_on_random_arrays<T, method::abs, group::missing_high>(5);
    agree_on_random_arrays<T, method::abs, group::missing_low>(6);
}

// ---- long vectors: whole blocks of the vector scans ------------------------------

// Vectors of some thousands of elements, in the order of (M, P) but for at
// most one element put out of place (or one pair of neighbours made equal),
// somewhere within the blocks of the scans, at their edges or in the tail;
// three of them side by side judged along dimension 2 as well, a gap of three.
template <class T, method M, group P> void agree_on_long_vectors(unsigned seed)
{
    constexpr int C = class_code_v<T>;
    std::mt19937_64 gen(seed);
    std::vector<T> values = pool_of<T>::get();
    if constexpr (std::is_floating_point_v<T>) {
        // Multiples of 1/256 between about -3.9 and 3.9, exact in single as well, so the sorted
        // vectors are not made of a few long runs of equals.
        for (int k = 0; k < 64; ++k)
            values.push_back(static_cast<T>(std::ldexp(static_cast<double>(gen() % 2000) - 1000, -8)));
        values.push_back(std::numeric_limits<T>::denorm_min());
        values.push_back(-std::numeric_limits<T>::denorm_min());
    }
    std::uniform_int_distribution<std::size_t> any(0, values.size() - 1);
    int sorted_seen = 0, trials = 0;
    // The lengths lie just below, at and just above 2048, at twice that, and at 3 * 2048 + 7,
    // which leaves a short tail.
    for (long n : {2047L, 2048L, 2049L, 4096L, 6151L}) {
        for (int trial = 0; trial < 24; ++trial, ++trials) {
            std::vector<T> v(static_cast<std::size_t>(n));
            for (auto&& x : v) // a proxy for logical
                x = values[any(gen)];
            // The sort uses the order under test, so a rising vector is in order by definition
            // until an element is disturbed below. Ties stay as they were drawn.
            std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return plain<T, M, P>::before(a, b); });
            if (trial % 2)
                std::reverse(v.begin(), v.end());
            const long at = static_cast<long>(gen() % static_cast<unsigned long>(n));
            // A quarter of the trials take any position, a quarter one of the last nine, and the
            // others a multiple of 8, so that 13 becomes 8.
            const long spot = trial % 4 == 0 ? at : trial % 4 == 1 ? n - 1 - static_cast<long>(gen() % 9) : (at / 8) * 8;
            // One trial in three puts a value from the pool at the spot, which may still fit. One
            // in three copies the element before it, which keeps the order but breaks the strict
            // one. The rest stay undisturbed.
            if (trial % 3 == 0)
                v[static_cast<std::size_t>(spot)] = values[any(gen)];
            else if (trial % 3 == 1 && spot > 0)
                v[static_cast<std::size_t>(spot)] = v[static_cast<std::size_t>(spot - 1)];
            matrix<T> column(n, 1), side(3, n);
            for (long i = 0; i < n; ++i) {
                column[i] = v[static_cast<std::size_t>(i)];
                // Row 1 holds the vector forwards, rows 0 and 2 backwards. For a rising vector,
                // row 0 passes the descending check and row 1 fails it, so looking at the first
                // row alone is not enough.
                for (long r = 0; r < 3; ++r)
                    side[3 * i + r] = v[static_cast<std::size_t>(r == 1 ? i : n - 1 - i)];
            }
            SCOPED_TRACE(testing::Message() << "n " << n << " trial " << trial << " spot " << spot);
            // The kind of check is a template argument that no parameter can carry, hence the
            // explicit operator() calls below.
            const auto agree = [&]<test D>() {
                EXPECT_EQ((issorted_check<C, M, D, P>(column, 0)), (gathered<T, M, P, D>(column, 0)));
                EXPECT_EQ((issorted_check<C, M, D, P>(side, 1)), (gathered<T, M, P, D>(side, 1)));
            };
            agree.template operator()<test::ascend>();
            agree.template operator()<test::descend>();
            agree.template operator()<test::strictascend>();
            agree.template operator()<test::strictdescend>();
            sorted_seen += issorted_check<C, M, test::ascend, P>(column, 0) ||
                           issorted_check<C, M, test::descend, P>(column, 0);
        }
    }
    // Of the 120 trials, more than 30 and fewer than 105 must be in order one way or the other.
    EXPECT_GT(sorted_seen, trials / 4);
    EXPECT_LT(sorted_seen, trials - trials / 8);
}

// Runs the automatic and abs methods only; the real method is tested on the small arrays.
template <class T> void agree_on_long_vectors_in_every_order()
{
    agree_on_long_vectors<T, method::automatic, group::missing_high>(11);
    agree_on_long_vectors<T, method::automatic, group::missing_low>(12);
    agree_on_long_vectors<T, method::abs, group::missing_high>(13);
    agree_on_long_vectors<T, method::abs, group::missing_low>(14);
}

// ---- sparse: the same answers as the full matrix ---------------------------------

// A sparse matrix of random shape whose columns mostly keep the order of
// (M, P): runs of implicit zeros of every length, stored runs, and a value
// from the pool now and then.
template <class T, method M, group P> sparse_matrix<T> sparse_mostly_ordered(std::mt19937_64& gen, bool falling)
{
    std::vector<T> values = pool_of<T>::get();
    // Zeros are to come from the entries that are not stored. The index range is taken after this,
    // so it fits the shortened list.
    std::erase_if(values, [](const T& v) { return is_stored_zero(v); });
    std::uniform_int_distribution<std::size_t> any(0, values.size() - 1);
    // Now and then a tall matrix, mostly empty: more rows than stored entries.
    const bool tall = gen() % 4 == 0;
    // Tall matrices have 12 to 31 rows, the others 0 to 8, and there may be no columns, so empty
    // shapes are covered too.
    const long rows = static_cast<long>(tall ? 12 + gen() % 20 : gen() % 9), cols = static_cast<long>(gen() % 5);
    std::vector<triplet<T>> t;
    const T zero{};
    for (long c = 0; c < cols; ++c) {
        T prev = zero;
        for (long r = 0; r < rows; ++r) {
            // Seven entries in eight are left out of a tall matrix, one in three otherwise. The
            // skipped zero still counts as the predecessor of the next value.
            const bool implicit = tall ? gen() % 8 != 0 : gen() % 3 == 0;
            if (implicit) {
                prev = zero;
                continue;
            }
            T v = values[any(gen)];
            // Before each check of the order there is one chance in six to stop and keep the value
            // as drawn, which is how columns get out of order.
            for (int tries = 0; tries < 30 && gen() % 6 != 0; ++tries) {
                if (!(falling ? plain<T, M, P>::before(prev, v) : plain<T, M, P>::before(v, prev)))
                    break;
                v = values[any(gen)];
            }
            // Entries are added column by column with rising rows, and no position comes twice.
            t.push_back({r, c, v});
            prev = v;
        }
    }
    return sparse_matrix<T>(t, rows, cols);
}

template <class T, method M, group P> void sparse_agrees_with_full(unsigned seed)
{
    // The two codes choose the sparse and the full form of the same check.
    constexpr int S = sparse_code<T>::value, C = class_code_v<T>;
    std::mt19937_64 gen(seed);
    int ascending = 0, rows_in_order = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const sparse_matrix<T> a = sparse_mostly_ordered<T, M, P>(gen, trial % 2 == 1);
        const matrix<T> full = a.to_full();
        SCOPED_TRACE(testing::Message() << "trial " << trial << " size " << a.rows() << "x" << a.cols());
        const auto agree = [&]<test D>() {
            EXPECT_EQ((issorted_check<S, M, D, P>(a, 0)), (issorted_check<C, M, D, P>(full, 0)));
            // The comparison of whole rows is asked for once, with dimension 0; the other checks
            // also run along the rows.
            if constexpr (D != test::rows) {
                EXPECT_EQ((issorted_check<S, M, D, P>(a, 1)), (issorted_check<C, M, D, P>(full, 1)));
            }
        };
        agree.template operator()<test::rows>();
        agree.template operator()<test::ascend>();
        agree.template operator()<test::descend>();
        agree.template operator()<test::strictascend>();
        agree.template operator()<test::strictdescend>();
        ascending += issorted_check<S, M, test::ascend, P>(a, 0);
        rows_in_order += issorted_check<S, M, test::rows, P>(a, 0);
    }
    // Both answers must come up, beyond the trivial shapes.
    EXPECT_GT(ascending, 60);
    // Empty and very small shapes are sorted anyway, so the bounds leave room for them: each count
    // must lie between 61 and 339 of the 400 trials.
    EXPECT_LT(ascending, 340);
    EXPECT_GT(rows_in_order, 60);
    EXPECT_LT(rows_in_order, 340);
}

template <class T> void sparse_agrees_in_every_order()
{
    sparse_agrees_with_full<T, method::automatic, group::missing_high>(11);
    sparse_agrees_with_full<T, method::automatic, group::missing_low>(12);
    sparse_agrees_with_full<T, method::real, group::missing_high>(13);
    sparse_agrees_with_full<T, method::real, group::missing_low>(14);
    sparse_agrees_with_full<T, method::abs, group::missing_high>(15);
    sparse_agrees_with_full<T, method::abs, group::missing_low>(16);
}

} // namespace issortedtest
