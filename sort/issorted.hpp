#pragma once
// Sortedness tests (`issorted`): the codes the builtin hands to every class,
// the element order of each class, and the kernel family of a class: one
// dispatcher issorted_typed<C>, six variants issorted_variant<C,P,M> and the
// checks issorted_check<C,M,D,P>, C being a class code (dense or sparse).
//
// The checks read every vector in place: the adjacent pairs of all vectors of
// one block along the dimension are x[m], x[m + inner] for consecutive m, so a
// check is one contiguous scan per block whatever the dimension, and the first
// pair out of order ends it.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <vector>
#include <string>
#include <type_traits>
#include "frame/element_rules.hpp"
#include "frame/loops.hpp"
#include "zenvol/zenvol.hpp"

// The scans below are written to vectorise; ask g++ for it at every build type.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

namespace zenvol::sortedness {

// Where a missing value (NaN, NaT) stands: below every value or above it.
enum class group { missing_low, missing_high };
// ComparisonMethod: "auto", "real", "abs".
enum class method { automatic, real, abs };
// The tests a check makes; "monotonic" and "strictmonotonic" combine two.
enum class test { rows, ascend, descend, strictascend, strictdescend };

// Direction codes as the option parser sets them.
inline constexpr int dir_rows = 0;
inline constexpr int dir_ascend = 1;
inline constexpr int dir_descend = 2;
inline constexpr int dir_monotonic = 3;
inline constexpr int dir_strictascend = 4;
inline constexpr int dir_strictdescend = 5;

// "first" puts missing values low in an ascending order and high in a
// descending one, "last" the reverse; "auto" is always high.
constexpr group group_of(int placement, int direction)
{
    const bool descending = direction == dir_descend || direction == dir_strictdescend;
    if ((placement == 1 && !descending) || (placement == 2 && descending))
        return group::missing_low;
    return group::missing_high;
}
constexpr group other(group p) { return p == group::missing_low ? group::missing_high : group::missing_low; }

// ---- element orders ------------------------------------------------------------
//
// order<T,M,P>::before(a, b): a goes before b in the ascending order of the
// method and group; equal(a, b): the stored values are equal (the strict
// tests and the row ties use it under every method); missing(a): a strict
// test rejects a.

template <class T, method M, group P> struct order;

// double and single: NaN by the group, numbers by value or by magnitude;
// branch-free, and the same on a vector of lanes.
template <class F, method M, group P>
    requires std::is_floating_point_v<F>
struct order<F, M, P> {
    static constexpr bool has_missing = true;
    [[gnu::always_inline]] static F key(F x)
    {
        if constexpr (M == method::abs)
            return std::fabs(x);
        else
            return x;
    }
    static bool before(F a, F b)
    {
        const bool na = a != a, nb = b != b;
        if constexpr (P == group::missing_low)
            return (na & !nb) | (key(a) < key(b));
        else
            return (!na & nb) | (key(a) < key(b));
    }
    static bool equal(F a, F b) { return a == b; }
    static bool missing(F a) { return a != a; }

    // Whether the pair (a, b), a the earlier, breaks test D, in one compare
    // where it can: an unordered comparison is true beside a NaN, so
    // ascending in the high group breaks exactly where not a <= b and b is a
    // number, and so on. Branch-free, so that a scan of pairs vectorises.
    template <test D> [[gnu::always_inline]] static bool breaks(F a, F b)
    {
        const F ka = key(a), kb = key(b);
        constexpr bool high = P == group::missing_high;
        if constexpr (D == test::ascend)
            return !(ka <= kb) & ((high ? b : a) == (high ? b : a));
        else if constexpr (D == test::descend)
            return !(kb <= ka) & ((high ? a : b) == (high ? a : b));
        else if constexpr (M == method::abs) // equal magnitudes may stand in strict order
            return (D == test::strictascend ? !(ka <= kb) : !(kb <= ka)) | (a == b);
        else
            return D == test::strictascend ? !(a < b) : !(b < a);
    }
};

// Integers, char and logical: no missing value. char bytes are signed; under
// "abs" a signed value orders by its exact magnitude (the minimum is largest).
template <class I, method M, group P>
    requires std::is_integral_v<I>
struct order<I, M, P> {
    static constexpr bool has_missing = false;
    using S = std::conditional_t<std::is_same_v<I, char>, int8, I>;
    static auto key(I x)
    {
        const S s = static_cast<S>(x);
        if constexpr (M == method::abs && std::is_signed_v<S>) {
            using U = std::make_unsigned_t<S>;
            return s < 0 ? static_cast<U>(U(0) - static_cast<U>(s)) : static_cast<U>(s);
        } else {
            return s;
        }
    }
    static bool before(I a, I b) { return key(a) < key(b); }
    static bool equal(I a, I b) { return a == b; }
    static bool missing(I) { return false; }
};

// Strings: bytes compared unsigned, a proper prefix first; no missing value.
template <method M, group P> struct order<std::string, M, P> {
    static constexpr bool has_missing = false;
    static bool before(const std::string& a, const std::string& b) { return a.compare(b) < 0; }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
    static bool missing(const std::string&) { return false; }
};

// One key of the complex orders: two NaNs tie and end the comparison, a lone
// NaN goes by the group, equal keys pass on to the next key.
enum class key_answer { before, not_before, next };
template <group P, class F> key_answer compare_key(F p, F q)
{
    const bool np = p != p, nq = q != q;
    if (np && nq)
        return key_answer::not_before; // a tie, and no later key
    if (np || nq)
        return (np == (P == group::missing_low)) ? key_answer::before : key_answer::not_before;
    if (p < q)
        return key_answer::before;
    if (q < p)
        return key_answer::not_before;
    return key_answer::next;
}

// Complex: magnitude then angle ("auto"), magnitude then |angle| ("abs"),
// real then imaginary part ("real"); keys in the precision of the parts.
template <class F, method M, group P> struct order<std::complex<F>, M, P> {
    using C = std::complex<F>;
    static constexpr bool has_missing = true;

    static bool before(const C& a, const C& b)
    {
        if constexpr (M == method::real) {
            const bool ma = missing(a), mb = missing(b);
            if (ma || mb)
                return P == group::missing_low ? (ma && !mb) : (!ma && mb);
            if (a.real() != b.real())
                return a.real() < b.real();
            return a.imag() < b.imag();
        } else {
            switch (magnitudes_apart(a, b)) {
            case key_answer::before: return true;
            case key_answer::not_before: return false;
            default: break;
            }
            const key_answer m = compare_key<P>(std::hypot(a.real(), a.imag()), std::hypot(b.real(), b.imag()));
            if (m != key_answer::next)
                return m == key_answer::before;
            return compare_key<P>(angle(a), angle(b)) == key_answer::before;
        }
    }
    static bool equal(const C& a, const C& b) { return a.real() == b.real() && a.imag() == b.imag(); }
    static bool missing(const C& a) { return rules::is_nan(a); }

    static F angle(const C& a)
    {
        const F t = std::atan2(a.imag(), a.real());
        if constexpr (M == method::abs)
            return std::fabs(t);
        else
            return t;
    }

    // The magnitudes of finite elements whose squared moduli lie well apart
    // order as their squares do: the margin dwarfs every rounding error of
    // the squares and of hypot, so the library's hypot gives the same answer.
    // Anything closer, or out of range, is left to hypot and atan2.
    static key_answer magnitudes_apart(const C& a, const C& b)
    {
        constexpr double margin = std::is_same_v<F, float> ? 1e-5 : 1e-12;
        constexpr double lo = std::is_same_v<F, float> ? 0.0 : 1e-290, hi = 1e300;
        const double ra = static_cast<double>(a.real()), ia = static_cast<double>(a.imag());
        const double rb = static_cast<double>(b.real()), ib = static_cast<double>(b.imag());
        const double sa = ra * ra + ia * ia, sb = rb * rb + ib * ib;
        if (!(sa >= lo && sa <= hi && sb >= lo && sb <= hi))
            return key_answer::next;
        if (sa < sb * (1 - margin))
            return key_answer::before;
        if (sb < sa * (1 - margin))
            return key_answer::not_before;
        return key_answer::next;
    }
};

// Orders that coincide share one instance: the group matters only where a
// class has missing values, the method only where it changes the order.
template <class T> inline constexpr bool is_real_float_v = std::is_floating_point_v<T>;
template <class T, method M> inline constexpr method canonical_method =
    is_complex_v<T> ? M
    : (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_unsigned_v<T>)
        ? method::automatic
        : (M == method::abs ? method::abs : method::automatic);
template <class T, group P> inline constexpr group canonical_group =
    (is_real_float_v<T> || is_complex_v<T>) ? P : group::missing_high;
template <class T, method M, group P> using order_t = order<T, canonical_method<T, M>, canonical_group<T, P>>;

// ---- scans ---------------------------------------------------------------------

// Whether the adjacent pair (a, b), a the earlier, breaks test D.
template <class O, test D, class T> [[gnu::always_inline]] inline bool pair_breaks(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return O::template breaks<D>(a, b);
    else if constexpr (D == test::ascend)
        return O::before(b, a);
    else if constexpr (D == test::descend)
        return O::before(a, b);
    else {
        // Every part is computed: no branch in the vector loop.
        const bool out_of_order = D == test::strictascend ? O::before(b, a) : O::before(a, b);
        const bool equal = O::equal(a, b), missing_a = O::missing(a), missing_b = O::missing(b);
        return out_of_order | equal | missing_a | missing_b;
    }
}

// An unsigned integer as wide as T: a flag of T's width keeps the loop in one vector shape.
template <std::size_t N> struct flag_of;
template <> struct flag_of<1> { using type = std::uint8_t; };
template <> struct flag_of<2> { using type = std::uint16_t; };
template <> struct flag_of<4> { using type = std::uint32_t; };
template <> struct flag_of<8> { using type = std::uint64_t; };

// Pairs (x[m], x[m + gap]) for m in [0, count): all unbroken? Numbers are
// judged a block at a time without a branch, in the widest vectors the
// processor has, so the scan runs at the speed of memory and still stops
// soon after the first broken pair.
template <class O, test D, class T>
[[gnu::always_inline]] inline bool flagged_pairs_in_order(const T* x, long gap, long count)
{
    using U = typename flag_of<sizeof(T)>::type;
    // A whole block has a fixed length, so that its loop is vector code alone.
    constexpr long block = 2048;
    long s = 0;
    for (; s + block <= count; s += block) {
        U broken = 0;
        for (long m = s; m < s + block; ++m)
            broken |= static_cast<U>(pair_breaks<O, D>(x[m], x[m + gap]));
        if (broken)
            return false;
    }
    U broken = 0;
    for (long m = s; m < count; ++m)
        broken |= static_cast<U>(pair_breaks<O, D>(x[m], x[m + gap]));
    return broken == 0;
}

// kernel() in the widest vectors of this processor, as frame::run_widest
// runs it, but compiled under this file's cost model: under the build's own
// these scans of floating pairs stay scalar.
template <class Kernel> [[gnu::target("avx2")]] void scan_avx2(const Kernel& kernel) { kernel(); }
template <class Kernel> [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void scan_avx512(const Kernel& kernel)
{
    kernel();
}

template <class O, test D, class T> bool pairs_in_order(const T* x, long gap, long count)
{
    if constexpr (std::is_arithmetic_v<T>) {
        bool in_order = true;
        const auto scan = [&]() __attribute__((always_inline)) {
            in_order = flagged_pairs_in_order<O, D>(x, gap, count);
        };
        switch (frame::processor_vectors()) {
        case frame::vector_isa::avx512: scan_avx512(scan); break;
        case frame::vector_isa::avx2: scan_avx2(scan); break;
        default: scan(); break;
        }
        return in_order;
    } else {
        for (long m = 0; m < count; ++m)
            if (pair_breaks<O, D>(x[m], x[m + gap]))
                return false;
        return true;
    }
}

// Extents around dimension dim: before it, along it, after it.
struct layout {
    long inner = 1, n = 0, outer = 1;
    layout(const dim_vec& e, long dim)
    {
        for (long k = 0; k < static_cast<long>(e.size()); ++k) {
            if (k < dim)
                inner *= e[static_cast<std::size_t>(k)];
            else if (k == dim)
                n = e[static_cast<std::size_t>(k)];
            else
                outer *= e[static_cast<std::size_t>(k)];
        }
    }
    bool empty() const { return inner <= 0 || n <= 0 || outer <= 0; }
};

// Every vector along dim passes test D (not rows).
template <class T, method M, group P, test D> bool vectors_in_order(const matrix<T>& a, long dim)
{
    using O = order_t<T, M, P>;
    const layout l(a.dims(), dim);
    if (l.empty())
        return true;
    const T* x = a.data();
    constexpr bool strict = D == test::strictascend || D == test::strictdescend;
    if (l.n == 1) {
        // A vector of one element is in every order; a strict one must not be missing.
        if constexpr (strict && O::has_missing)
            return std::none_of(x, x + l.inner * l.outer, [](const T& v) { return O::missing(v); });
        return true;
    }
    const long block = l.n * l.inner;
    for (long o = 0; o < l.outer; ++o)
        if (!pairs_in_order<O, D>(x + o * block, l.inner, (l.n - 1) * l.inner))
            return false;
    return true;
}

// 'rows': adjacent rows compare lexicographically. The first column whose two
// elements are not equal as stored values decides by the ascending order; a
// pair equal in every column is in order.
template <class T, method M, group P> bool rows_in_order(const matrix<T>& a)
{
    using O = order_t<T, M, P>;
    const long n = a.rows();
    if (n <= 1 || a.numel() == 0)
        return true;
    const long cols = a.numel() / n;
    const T* x = a.data();
    for (long r = 1; r < n; ++r)
        for (long c = 0; c < cols; ++c) {
            const T& p = x[c * n + r - 1];
            const T& q = x[c * n + r];
            if (O::equal(p, q))
                continue;
            if (O::before(q, p))
                return false;
            break;
        }
    return true;
}

// ---- sparse columns -------------------------------------------------------------
//
// A sparse column is judged on its image: the stored values in row order, each
// run of implicit zeros standing as at most two zeros. A run of zeros is in
// order both ways and, from two zeros on, holds a pair of equal neighbours;
// its neighbours meet it through its first and last zero. The image is walked
// as it is made, so nothing is allocated, and every run of stored entries on
// consecutive rows is scanned in place like a dense vector: a column costs its
// stored entries plus one, however many rows it has.

// The end of the run of consecutive rows that starts at entry k (of m).
inline long run_end(const long* ir, long k, long m)
{
    if (ir[m - 1] - ir[k] == m - 1 - k) // rows ascend strictly, so the rest is one run
        return m;
    long e = k + 1;
    while (e < m && ir[e] == ir[e - 1] + 1)
        ++e;
    return e;
}

template <class O, test D, class T> bool column_in_order(long rows, const long* ir, const T* pr, long m)
{
    constexpr bool strict = D == test::strictascend || D == test::strictdescend;
    if (rows <= 1) // an image of at most one element: in order, unless strictly and missing
        return !(strict && m == 1 && O::missing(pr[0]));
    const T zero{};
    T last{};
    bool started = false;
    const auto follows = [&](const T& x) {
        if (started && pair_breaks<O, D>(last, x))
            return false;
        last = x;
        started = true;
        return true;
    };
    const auto zeros = [&](long run) {
        for (long z = 0; z < std::min(run, 2L); ++z)
            if (!follows(zero))
                return false;
        return true;
    };
    long next_row = 0;
    for (long k = 0; k < m;) {
        const long e = run_end(ir, k, m);
        if (!zeros(ir[k] - next_row) || !follows(pr[k]) || !pairs_in_order<O, D>(pr + k, 1, e - k - 1))
            return false;
        last = pr[e - 1];
        next_row = ir[e - 1] + 1;
        k = e;
    }
    return zeros(rows - next_row);
}

// Every column of a sparse matrix passes test D (not rows).
template <class T, method M, group P, test D> bool columns_in_order(const sparse_matrix<T>& a)
{
    using O = order_t<T, M, P>;
    const long* jc = a.jc();
    for (long j = 0; j < a.cols(); ++j)
        if (!column_in_order<O, D>(a.rows(), a.ir() + jc[j], a.pr() + jc[j], jc[j + 1] - jc[j]))
            return false;
    return true;
}

// Every row of a sparse matrix passes test D (dimension 2), walked in place:
// the columns are read in order and each row keeps the last element of its
// image and the column it came from. No transpose is built, and a matrix of
// far more rows than stored entries keeps state for its stored rows only.
template <class T, method M, group P, test D> bool matrix_rows_in_order(const sparse_matrix<T>& a)
{
    using O = order_t<T, M, P>;
    constexpr bool strict = D == test::strictascend || D == test::strictdescend;
    const long rows = a.rows(), cols = a.cols();
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    const long stored = jc[cols];
    if (rows == 0 || cols == 0)
        return true;
    if (cols == 1) // one element a row
        return !strict || std::none_of(pr, pr + stored, [](const T& v) { return O::missing(v); });
    // A row without stored entries reads as two zeros: in order, never strictly.
    std::vector<long> used;
    const bool few = rows > stored;
    if (few) {
        if (strict)
            return false;
        used.assign(ir, ir + stored);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
    }
    const long kept = few ? static_cast<long>(used.size()) : rows;
    std::vector<T> last(static_cast<std::size_t>(kept));
    std::vector<long> last_col(static_cast<std::size_t>(kept), -1);
    const T zero{};
    // Appends x to a row's image after prev (none when started is false).
    const auto follows = [](bool& started, T& prev, const T& x) {
        if (started && pair_breaks<O, D>(prev, x))
            return false;
        prev = x;
        started = true;
        return true;
    };
    const auto zeros = [&](bool& started, T& prev, long run) {
        for (long z = 0; z < std::min(run, 2L); ++z)
            if (!follows(started, prev, zero))
                return false;
        return true;
    };
    for (long j = 0; j < cols; ++j)
        for (long k = jc[j]; k < jc[j + 1]; ++k) {
            const long i = few ? std::lower_bound(used.begin(), used.end(), ir[k]) - used.begin() : ir[k];
            const std::size_t u = static_cast<std::size_t>(i);
            bool started = last_col[u] >= 0;
            T prev = last[u];
            if (!zeros(started, prev, j - last_col[u] - 1) || !follows(started, prev, pr[k]))
                return false;
            last[u] = prev;
            last_col[u] = j;
        }
    for (long i = 0; i < kept; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        if (last_col[u] < 0) { // a row of zeros only
            if (strict)
                return false;
            continue;
        }
        bool started = true;
        T prev = last[u];
        if (!zeros(started, prev, cols - 1 - last_col[u]))
            return false;
    }
    return true;
}

// 'rows' on a sparse matrix, lexicographic as on a dense one. The adjacent
// pairs of rows still tied after the columns seen so far are kept as runs
// (pair r joins rows r-1 and r); a column touches only the pairs beside its
// stored entries, since two implicit zeros keep a pair tied.
template <class T, method M, group P> bool sparse_rows_in_order(const sparse_matrix<T>& a)
{
    using O = order_t<T, M, P>;
    const long rows = a.rows();
    if (rows <= 1)
        return true;
    std::map<long, long> tied{{1, rows - 1}}; // first pair of a run -> last pair
    // Judges pair r on (upper, lower); a pair no longer tied is skipped.
    const auto judge = [&](long r, const T& upper, const T& lower) {
        auto it = tied.upper_bound(r);
        if (it == tied.begin() || (--it)->second < r || O::equal(upper, lower))
            return true;
        if (O::before(lower, upper))
            return false;
        const long first = it->first, last = it->second;
        tied.erase(it);
        if (first < r)
            tied.emplace(first, r - 1);
        if (r < last)
            tied.emplace(r + 1, last);
        return true;
    };
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    const T zero{};
    for (long j = 0; j < a.cols() && !tied.empty(); ++j)
        for (long k = jc[j]; k < jc[j + 1]; ++k) {
            const long r = ir[k];
            const bool above_stored = k > jc[j] && ir[k - 1] == r - 1;
            const bool below_stored = k + 1 < jc[j + 1] && ir[k + 1] == r + 1;
            if (r >= 1 && !judge(r, above_stored ? pr[k - 1] : zero, pr[k]))
                return false;
            if (r + 1 < rows && !below_stored && !judge(r + 1, pr[k], zero))
                return false;
        }
    return true;
}

// ---- the kernel families -------------------------------------------------------

// What a dense class's checks read: the matrix of its elements, or for
// datetime and duration their milliseconds, judged by the double checks.
template <int C> struct source {
    static constexpr int check_class = C;
    static const matrix<element_t<C>>& of(const zo_obj& v) { return v.get<matrix<element_t<C>>>(); }
};
template <> struct source<tc_datetime> {
    static constexpr int check_class = tc_double;
    static const matrix<double>& of(const zo_obj& v) { return v.get<datetime>().data(); }
};
template <> struct source<tc_duration> {
    static constexpr int check_class = tc_double;
    static const matrix<double>& of(const zo_obj& v) { return v.get<duration>().data(); }
};

// Dense checks: every vector along dim ('rows': the rows, dim unused).
template <int C, method M, test D, group P> bool issorted_check(const matrix<element_t<C>>& a, long dim)
{
    if constexpr (D == test::rows)
        return rows_in_order<element_t<C>, M, P>(a);
    else
        return vectors_in_order<element_t<C>, M, P, D>(a, dim);
}

// Sparse checks: every column (dim 0) or every row (dim 1); 'rows': the rows
// in lexicographic order, dim unused.
template <int C, method M, test D, group P> bool issorted_check(const sparse_matrix<element_t<C>>& a, long dim)
{
    if constexpr (D == test::rows)
        return sparse_rows_in_order<element_t<C>, M, P>(a);
    else if (dim == 0)
        return columns_in_order<element_t<C>, M, P, D>(a);
    else
        return matrix_rows_in_order<element_t<C>, M, P, D>(a);
}

// The check, or the two checks, of a direction code. "monotonic" runs the
// descending test in the other group, so "first" and "last" keep their
// meaning both ways; codes above 5 are "strictmonotonic".
template <group P, class Check> bool by_direction(int direction, const Check& check)
{
    switch (direction) {
    case dir_rows: return check.template operator()<test::rows, P>();
    case dir_ascend: return check.template operator()<test::ascend, P>();
    case dir_descend: return check.template operator()<test::descend, P>();
    case dir_monotonic:
        return check.template operator()<test::ascend, P>() || check.template operator()<test::descend, other(P)>();
    case dir_strictascend: return check.template operator()<test::strictascend, P>();
    case dir_strictdescend: return check.template operator()<test::strictdescend, P>();
    default:
        return check.template operator()<test::strictascend, P>() ||
               check.template operator()<test::strictdescend, P>();
    }
}

// A sparse matrix answers at once when every vector along dim has one element.
template <int C, group P, method M> bool sparse_sorted(const sparse_matrix<element_t<C>>& a, long dim, int direction)
{
    if (direction != dir_rows && ((dim == 0 && a.rows() == 1) || (dim != 0 && a.cols() == 1)))
        return true;
    return by_direction<P>(direction, [&]<test D, group Q>() { return issorted_check<C, M, D, Q>(a, dim); });
}

template <int C, group P, method M> void issorted_variant(const V& in, W& out, long dim, int direction)
{
    bool sorted;
    if constexpr (is_sparse_code(C)) {
        sorted = sparse_sorted<C, P, M>(in->get<sparse_matrix<element_t<C>>>(), dim, direction);
    } else {
        constexpr int K = source<C>::check_class;
        const auto& a = source<C>::of(*in);
        sorted = by_direction<P>(direction, [&]<test D, group Q>() { return issorted_check<K, M, D, Q>(a, dim); });
    }
    *out = zo_obj(sorted);
}

// The dispatcher of a class: group from placement and direction, method from
// its code (0 "auto", 1 "real", any other "abs").
template <int C> void issorted_typed(const V& in, W& out, long dim, int placement, int method_code, int direction)
{
    const auto run = [&]<group P>() {
        if (method_code == 0)
            issorted_variant<C, P, method::automatic>(in, out, dim, direction);
        else if (method_code == 1)
            issorted_variant<C, P, method::real>(in, out, dim, direction);
        else
            issorted_variant<C, P, method::abs>(in, out, dim, direction);
    };
    if (group_of(placement, direction) == group::missing_low)
        run.template operator()<group::missing_low>();
    else
        run.template operator()<group::missing_high>();
}

// The classes with a kernel family, by the files that instantiate them.
#define ZV_ISSORTED_FLOAT_CLASSES(X) X(tc_double) X(tc_single) X(tc_complex_double) X(tc_complex_single)
#define ZV_ISSORTED_TIME_CLASSES(X) X(tc_datetime) X(tc_duration)
#define ZV_ISSORTED_SIGNED_CLASSES(X) X(tc_int8) X(tc_int16) X(tc_int32) X(tc_int64)
#define ZV_ISSORTED_UNSIGNED_CLASSES(X) X(tc_uint8) X(tc_uint16) X(tc_uint32) X(tc_uint64)
#define ZV_ISSORTED_TEXT_CLASSES(X) X(tc_char) X(tc_logical) X(tc_string)
#define ZV_ISSORTED_SPARSE_REAL_CLASSES(X) X(tc_sparse_double) X(tc_sparse_single) X(tc_sparse_logical)
#define ZV_ISSORTED_SPARSE_COMPLEX_CLASSES(X) X(tc_sparse_complex_double) X(tc_sparse_complex_single)

#define ZV_ISSORTED_INSTANTIATE(C) \
    template void ::zenvol::sortedness::issorted_typed<C>(const V&, W&, long, int, int, int);
#define ZV_ISSORTED_EXTERN(C) \
    extern template void ::zenvol::sortedness::issorted_typed<C>(const V&, W&, long, int, int, int);

} // namespace zenvol::sortedness

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
