/*
 * Recomputes set differences of dense and sparse operands by brute force and compares the result,
 * byte for byte, with what the cores under test return. One reference function stands for each
 * dense or sparse pairing; it takes U, the operand B and the one-based positions ia, drops what B
 * holds, and writes the survivors to output 0 and their ia entries to output 1. The agree
 * templates draw random operands, run core and reference on fresh outputs through both_ways, and
 * compare string images of both outputs. The generator is passed by reference through all the
 * draws, so adding or reordering a draw changes the operands that follow.
 */
#pragma once
// The set-difference cores written as the nested scans that their rules
// describe, and random operands full of boundary values: the kernel tests
// check the cores' sorted lookups against these scans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "frame/classes.hpp"
#include "frame/element_rules.hpp"
#include "sets/setdiff_keys.hpp"
#include "sets/setdiff_mixed.hpp"
#include "sets/sets.hpp"
#include "sets/unique_sparse.hpp"
#include "zenvol/helpers.hpp"

namespace setdiff_probe {
using namespace zenvol;
namespace sd = zenvol::sets::difference;

// The cores as nested scans, step by step: the reference for the cores.
namespace reference {
using namespace zenvol::sets::difference;
using zenvol::sets::difference::options;

// The zero finders by element type.
using zenvol::sets::first_zero;
using zenvol::sets::last_zero;

// Whether an element of U occurs among n elements of B, by a plain scan.
template <class U, class B> class element_matcher {
public:
    // The scan needs no preparation, so the unnamed third argument has no effect on the answer;
    // the callers pass U's element count or 0.
    element_matcher(const B* b, long nb, long) : b_(b), nb_(nb) {}
    bool contains(const U& u) const
    {
        // An empty B leaves the loop at once with false, so all of U survives. The element types
        // may differ, and equal alone decides how such a pair compares.
        for (long j = 0; j < nb_; ++j)
            if (equal(u, b_[j]))
                return true;
        return false;
    }

private:
    // Borrowed from the operand, which has to outlive the matcher.
    const B* b_;
    long nb_;
};

// The positions output: a new double value of n entries, a row under "legacy".
struct index_result {
    // The cores write entries through m while deliver hands out value, so both have to name the
    // same payload; resizing through m is how the delivered value gets its final length.
    W value;
    matrix<double>* m;
    index_result(long n, bool legacy)
    {
        // Sized for the case that nothing is dropped: n = 5 gives 5x1, or 1x5 under legacy. The
        // cores shrink it once the survivors are counted.
        m = new matrix<double>(legacy ? 1 : n, legacy ? n : 1);
        value = std::make_shared<zo_obj>(tc_double, m);
    }
    void deliver(Outs& out) const
    {
        // With a single output slot the positions are still computed but not handed out.
        if (out.size() >= 2)
            out[1] = value;
    }
};

// Either key switches to comparing whole rows; otherwise single elements are compared.
inline bool rows_mode(options& opt) { return opt["row"] != 0 || opt["rows"] != 0; }

inline const matrix<double>& ia_of(const V& ia) { return ia->get<matrix<double>>(); }

template <class T> inline const T& at(const matrix<T>& m, long r, long c)
{
    // Goes through the strides instead of assuming packed columns: with strides {1, 4}, element
    // (1, 2) lies at 1 * 1 + 2 * 4 = 9.
    return m.data()[r * m.strides()[0] + c * m.strides()[1]];
}

// Builds the sparse output 0 from survivor triplets.
template <class T> inline void deliver_sparse(Outs& out, const std::vector<triplet<T>>& t, long r, long c)
{
    // Puts a new object in the slot instead of filling the one that was there, so a pointer to the
    // earlier object does not see the result.
    out[0] = std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(t, r, c));
}

// The element walk of a sparse U: U's zero is unstored and its ia entry
// names A's first or last zero; a walk that ran out of stored values takes
// the rest as that zero.
template <class U, class M>
void sparse_walk(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const matrix<double>& iam,
                 bool b_zero, M&& match, bool legacy, Outs& out, matrix<double>& idx)
{
    // Zero-based positions of A's zeros, with -1 for none; ia is one-based, hence the + 1 in the
    // comparison below.
    const std::int64_t z1 = first_zero(ap), z2 = last_zero(ap);
    // p is the next unread stored value of U and k the number of survivors so far; they advance
    // independently.
    const long nnz = u.nnz(), n = iam.numel();
    const U* pr = u.pr();
    const bool row = legacy || internal::is_vector(a);
    std::vector<triplet<U>> t;
    long p = 0, k = 0;
    for (long i = 0; i < n; ++i) {
        const double v = iam[i];
        // Take U = [7 8 0 9] with ia = 1..4 and A = U, so z1 = z2 = 2. Entry 3 equals z1 + 1 and
        // is taken as the zero without touching p, so entry 4 still pairs with pr[2] = 9. The test
        // on p also keeps the read of pr[p] below within the stored values.
        if ((z1 != -1 && (v == double(z1 + 1) || v == double(z2 + 1))) || p >= nnz) {
            // A surviving zero takes a place in the result by raising k, but gets no triplet,
            // since a sparse result leaves it unstored.
            if (!b_zero)
                idx[k++] = v;
            continue;
        }
        // p moves on even if the value is then dropped; otherwise the following ia entries would
        // pair with the wrong stored values.
        const U& x = pr[p++];
        if (match.contains(x))
            continue;
        idx[k] = v;
        // The place is k, not the count of triplets, so a zero that survived earlier leaves its
        // gap: survivors 7, 0, 9 are stored at places 0 and 2.
        t.push_back(row ? triplet<U>{0, k, x} : triplet<U>{k, 0, x});
        ++k;
    }
    // The length has to come from k, because a trailing unstored zero has no triplet that would
    // show it.
    deliver_sparse(out, t, row ? 1 : k, row ? k : 1);
    // The positions turn into a row only under legacy, while the values also do so when is_vector
    // holds for A.
    idx.conservative_resize(legacy ? 1 : k, legacy ? k : 1);
}

// ---- dense U, dense B ---------------------------------------------------------------

template <class U, class B>
void dense_core_ref(const matrix<U>& u, const matrix<B>& b, const V& ia, Outs& out, options& opt)
{
    // The slot must carry U's class before its payload can be fetched as matrix<U> further down.
    out[0]->reset(class_code_v<U>, false);
    const auto& iam = ia_of(ia);
    const long m = iam.numel();
    const bool legacy = opt["setOrder_or_legacy"] == 2;
    index_result idx(m, legacy);
    out[0]->copy_on_write(false);
    auto& r = out[0]->get<matrix<U>>();
    long k = 0;
    if (rows_mode(opt)) {
        const long ur = u.rows(), uc = u.cols(), br = b.rows(), bc = b.cols();
        // Room for all rows of U; the unused tail is cut off after the loop.
        r.resize(ur, uc);
        // Row mode gives a column of positions even under legacy, so the shape chosen by
        // index_result is overridden here.
        idx.m->resize(m, 1);
        for (long i = 0; i < ur; ++i) {
            bool hit = false;
            for (long j = 0; j < br && !hit; ++j) {
                long c = 0;
                // The scan runs over B's columns and reads U at the same index, so U needs at
                // least as many columns as B. A mismatch stops it with c < bc, which leaves hit
                // false.
                while (c < bc && equal(at(u, i, c), at(b, j, c)))
                    ++c;
                hit = c == bc;
            }
            if (hit)
                continue;
            // Until the resize below, r still has ur rows, so the step between columns is ur and
            // not k: with ur = 40, survivor 3 puts its column 1 at 3 + 40 = 43.
            for (long c = 0; c < uc; ++c)
                r.data()[k + c * ur] = at(u, i, c);
            (*idx.m)[k] = iam[i];
            ++k;
        }
        // Has to follow the loop: it closes the gaps between columns, after which the ur step used
        // above no longer applies.
        r.conservative_resize(k, uc);
        idx.m->conservative_resize(k, 1);
    } else {
        const long n = u.numel();
        // The values follow U's own orientation unless legacy forces a row; the positions below
        // ignore U's orientation.
        const bool row = opt["setOrder_or_legacy"] == 2 || u.rows() == 1;
        r.resize(row ? 1 : n, row ? n : 1);
        element_matcher<U, B> match(b.data(), b.numel(), n);
        const U* up = u.data();
        for (long i = 0; i < n; ++i)
            if (!match.contains(up[i])) {
                // k never exceeds i, and the write goes to r, not to U, so the compacted survivors
                // keep U's order.
                r[k] = up[i];
                (*idx.m)[k] = iam[i];
                ++k;
            }
        r.conservative_resize(row ? 1 : k, row ? k : 1);
        idx.m->conservative_resize(legacy ? 1 : k, legacy ? k : 1);
    }
    idx.deliver(out);
}

// ---- sparse U, dense B ---------------------------------------------------------------

template <class U, class B>
void sparse_dense_core_ref(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const matrix<B>& b,
                       const V& ia, Outs& out, options& opt)
{
    // Resets the slot to U's sparse class; the finished matrix arrives later through
    // deliver_sparse.
    out[0]->reset(sparse_code<U>::value, false);
    const auto& iam = ia_of(ia);
    const long n = iam.numel();
    const bool legacy = opt["setOrder_or_legacy"] == 2;
    index_result idx(n, legacy);
    std::vector<triplet<U>> t;
    long k = 0;
    if (rows_mode(opt)) {
        // Compressed columns give no direct access to a row. After transposing, row r of U lies at
        // jc[r] up to jc[r + 1], with ir holding its column numbers.
        const sparse_matrix<U> tr = u.transpose();
        idx.m->resize(n, 1);
        const long* jc = tr.jc();
        const long* ir = tr.ir();
        const U* pr = tr.pr();
        const long br = b.rows(), bc = b.cols();
        for (long r = 0; r < u.rows(); ++r) {
            const long first = jc[r], end = jc[r + 1];
            bool hit = false;
            for (long j = 0; j < br && !hit; ++j) {
                // Walks one dense row of B next to the stored entries of U's row, which must come
                // in ascending column order. Where U stores nothing, B has to be zero.
                long p = first;
                long c = 0;
                for (; c < bc; ++c) {
                    const B& y = at(b, j, c);
                    if (p < end && ir[p] == c) {
                        if (!equal(pr[p], y))
                            break;
                        // p stops on the last entry instead of passing it. That is harmless
                        // because c keeps growing and no longer equals ir[p]: for U's row [0 5 0],
                        // ir[p] stays 1 at c = 2, so B's value there is tested for zero.
                        if (p + 1 < end)
                            ++p;
                    } else if (!is_zero(y))
                        break;
                }
                // Only a walk without a break reaches bc, so c tells a full match from an early
                // stop.
                hit = c == bc;
            }
            if (hit)
                continue;
            // The survivor moves to row k, while ir[p], a row number of the transpose, serves as
            // its column.
            for (long p = first; p < end; ++p)
                t.push_back({k, ir[p], pr[p]});
            (*idx.m)[k] = iam[r];
            ++k;
        }
        // The explicit size keeps surviving rows that are all zero and therefore have no triplets.
        deliver_sparse(out, t, k, u.cols());
        idx.m->conservative_resize(k, 1);
    } else {
        const long nb = b.numel();
        const B* bp = b.data();
        bool b_zero = false;
        // The matcher is asked about stored values only, so whether U's unstored zero is dropped
        // has to be settled beforehand.
        for (long j = 0; j < nb && !b_zero; ++j)
            b_zero = is_zero(bp[j]);
        sparse_walk<U>(a, ap, u, iam, b_zero, element_matcher<U, B>(bp, nb, 0), legacy, out, *idx.m);
    }
    idx.deliver(out);
}

// ---- dense U, sparse B ---------------------------------------------------------------

template <class U, class B>
void dense_sparse_core_ref(const V& a, const matrix<U>& u, const sparse_matrix<B>& b, const V& ia, Outs& out,
                       options& opt)
{
    out[0]->reset(class_code_v<U>, false);
    const auto& iam = ia_of(ia);
    const long n = iam.numel();
    const bool legacy = opt["setOrder_or_legacy"] == 2;
    index_result idx(n, legacy);
    out[0]->copy_on_write(false);
    auto& r = out[0]->get<matrix<U>>();
    long k = 0;
    if (rows_mode(opt)) {
        const long m = u.rows(), q = u.cols();
        // Filled with a column step of m, as in the dense core, and compacted after the loop.
        r.resize(m, q);
        // Gives row access to B here: column j of tr holds the stored entries of B's row j.
        const sparse_matrix<B> tr = b.transpose();
        idx.m->resize(n, 1);
        const long* jc = tr.jc();
        const long* ir = tr.ir();
        const B* pr = tr.pr();
        const long br = b.rows();
        for (long i = 0; i < m; ++i) {
            bool hit = false;
            for (long j = 0; j < br && !hit; ++j) {
                const long end = jc[j + 1];
                // The roles are reversed against the sparse-dense walk: B's row supplies the
                // stored entries and U's row has to be zero wherever B stores nothing. An empty
                // row of B has p == end from the start and so matches only an all-zero row of U.
                long p = jc[j];
                long c = 0;
                for (; c < q; ++c) {
                    const U& x = at(u, i, c);
                    if (p < end && ir[p] == c) {
                        if (!equal(x, pr[p]))
                            break;
                        if (p + 1 < end)
                            ++p;
                    } else if (!is_zero(x))
                        break;
                }
                hit = c == q;
            }
            if (hit)
                continue;
            for (long c = 0; c < q; ++c)
                r.data()[k + c * m] = at(u, i, c);
            (*idx.m)[k] = iam[i];
            ++k;
        }
        r.conservative_resize(k, q);
        idx.m->conservative_resize(k, 1);
    } else {
        // B's unstored zeros are absent from b.pr(), so the matcher cannot find them; this flag
        // stands in for them.
        const bool b_zero = first_zero(b) != -1;
        const long nu = u.numel();
        const bool urow = u.rows() == 1;
        r.resize(urow ? 1 : nu, urow ? nu : 1);
        element_matcher<U, B> match(b.pr(), b.nnz(), nu);
        const U* up = u.data();
        for (long i = 0; i < nu; ++i) {
            const U& x = up[i];
            // For B = [0 3] only 3 is stored: a zero of U is dropped through b_zero, and a 3
            // through the matcher.
            if ((b_zero && is_zero(x)) || match.contains(x))
                continue;
            r[k] = x;
            (*idx.m)[k] = iam[i];
            ++k;
        }
        // Shrinks along the direction in which r was filled, before the orientation is changed;
        // the reshape needs exactly k elements.
        r.conservative_resize(urow ? 1 : k, urow ? k : 1);
        // The survivors keep their order whatever the final orientation.
        if (opt["setOrder_or_legacy"] == 2 || internal::is_vector(a))
            r.reshape(dim_vec{1, k});
        else
            r.reshape(dim_vec{k, 1});
        idx.m->conservative_resize(legacy ? 1 : k, legacy ? k : 1);
    }
    idx.deliver(out);
}

// ---- sparse U, sparse B --------------------------------------------------------------

template <class U, class B>
void sparse_sparse_core_ref(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const sparse_matrix<B>& b,
                        const V& ia, Outs& out, options& opt)
{
    out[0]->reset(sparse_code<U>::value, false);
    const auto& iam = ia_of(ia);
    const long n = iam.numel();
    const bool legacy = opt["setOrder_or_legacy"] == 2;
    index_result idx(n, legacy);
    std::vector<triplet<U>> t;
    long k = 0;
    if (rows_mode(opt)) {
        // Both operands are transposed, so rows can be compared as runs of stored entries without
        // visiting the zeros.
        const sparse_matrix<U> ut = u.transpose();
        const sparse_matrix<B> bt = b.transpose();
        idx.m->resize(n, 1);
        const long *ujc = ut.jc(), *uir = ut.ir(), *bjc = bt.jc(), *bir = bt.ir();
        const U* upr = ut.pr();
        const B* bpr = bt.pr();
        const long br = b.rows();
        for (long r = 0; r < u.rows(); ++r) {
            const long first = ujc[r], count = ujc[r + 1] - ujc[r];
            bool hit = false;
            for (long j = 0; j < br && !hit; ++j) {
                // Rows with different numbers of stored entries cannot be equal as long as zeros
                // are not stored. Skipping them also keeps the B index below within its row.
                if (bjc[j + 1] - bjc[j] != count)
                    continue;
                // Column numbers and values must agree pairwise. Two all-zero rows have count 0,
                // so e == count holds at once and they match.
                long e = 0;
                while (e < count && uir[first + e] == bir[bjc[j] + e] && equal(upr[first + e], bpr[bjc[j] + e]))
                    ++e;
                hit = e == count;
            }
            if (hit)
                continue;
            for (long p = first; p < first + count; ++p)
                t.push_back({k, uir[p], upr[p]});
            (*idx.m)[k] = iam[r];
            ++k;
        }
        deliver_sparse(out, t, k, u.cols());
        idx.m->conservative_resize(k, 1);
    } else {
        const bool b_zero = first_zero(b) != -1;
        // The matcher sees B's stored values only; b_zero carries the answer for the zero.
        sparse_walk<U>(a, ap, u, iam, b_zero, element_matcher<U, B>(b.pr(), b.nnz(), 0), legacy, out, *idx.m);
    }
    idx.deliver(out);
}

} // namespace reference


// Values near the places where conversions round or wrap.
const double boundary_doubles[] = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   2.0,
                                   3.0,
                                   0.1,
                                   double(0.1f),
                                   0.5,
                                   65.0,
                                   -28.0,
                                   228.0,
                                   -61.0,
                                   195.0,
                                   16777216.0,
                                   16777217.0,
                                   9007199254740992.0,
                                   9007199254740994.0,
                                   9223372036854775808.0,
                                   18446744073709551616.0,
                                   65508.0,
                                   1e300,
                                   -1e300,
                                   1e-50,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
// The draw in pick uses the indices 0 to 14, so its upper bound has to change with the length of
// this list. 16777217 is 2^24 + 1, which a float cannot hold, and 9007199254740993 is 2^53 + 1,
// which a double cannot hold.
const long long boundary_integers[] = {0,
                                       1,
                                       2,
                                       -1,
                                       -28,
                                       127,
                                       -128,
                                       228,
                                       255,
                                       65508,
                                       65535,
                                       16777217,
                                       9007199254740993LL,
                                       std::numeric_limits<long long>::max(),
                                       std::numeric_limits<long long>::min()};

// Mixes a small range, which makes matches and duplicates frequent, with rarer boundary values, so
// that both outcomes of a lookup occur.
template <class T> T pick(std::mt19937_64& g)
{
    // One draw in four gives 0, the case that selects an unusual value below; for bool the lowest
    // bit makes both values equally likely.
    std::uniform_int_distribution<int> coin(0, 3);
    if constexpr (std::is_same_v<T, bool>)
        return coin(g) & 1;
    else if constexpr (std::is_same_v<T, char>)
        return static_cast<char>(coin(g) == 0 ? std::uniform_int_distribution<int>(0, 255)(g)
                                              : std::uniform_int_distribution<int>(0, 8)(g) + 48);
    else if constexpr (std::is_integral_v<T>) {
        if (coin(g) == 0) {
            // The list is signed and has nothing above 2^63 - 1, so the top of the uint64 range
            // gets its own branch: a quarter of the unusual draws, giving the maximum or one of
            // the two values below it.
            if constexpr (std::is_same_v<T, uint64>)
                if (coin(g) == 0)
                    return std::numeric_limits<uint64>::max() - std::uniform_int_distribution<int>(0, 2)(g);
            const long long v = boundary_integers[std::uniform_int_distribution<int>(0, 14)(g)];
            // Many list entries do not fit a narrow T, so the conversion goes through the
            // library's integer rule instead of a plain cast.
            return rules::to_integer<T>(v);
        }
        return static_cast<T>(std::uniform_int_distribution<int>(0, 6)(g));
    } else if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        // The imaginary part is random in 1 of 4 draws, -0.0 in 3 of 16 and 0 in 9 of 16, so
        // complex values often equal real ones.
        const F re = pick<F>(g);
        const F im = coin(g) == 0 ? pick<F>(g) : (coin(g) == 0 ? F(-0.0) : F(0));
        return T(re, im);
    } else {
        // The bound 26 is the last index of the 27 entries in boundary_doubles. The cast to a
        // narrower T can merge entries: 1e-50 becomes zero as a float.
        if (coin(g) == 0)
            return static_cast<T>(boundary_doubles[std::uniform_int_distribution<int>(0, 26)(g)]);
        return static_cast<T>(std::uniform_int_distribution<int>(0, 6)(g));
    }
}

template <class T> std::shared_ptr<matrix<T>> dense(long r, long c, std::mt19937_64& g)
{
    auto m = std::make_shared<matrix<T>>(r, c);
    for (long i = 0; i < m->numel(); ++i)
        (*m)[i] = pick<T>(g);
    return m;
}

// A sparse r x c matrix with stored values drawn at random (zeros dropped).
template <class T> std::shared_ptr<sparse_matrix<T>> sparse(long r, long c, std::mt19937_64& g)
{
    // About 60 percent of the places get a draw, so a 40x2 matrix has some 48 drawn entries, fewer
    // after the zeros are dropped.
    std::vector<triplet<T>> t;
    std::bernoulli_distribution stored(0.6);
    for (long j = 0; j < c; ++j)
        for (long i = 0; i < r; ++i)
            if (stored(g))
                t.push_back({i, j, pick<T>(g)});
    return std::make_shared<sparse_matrix<T>>(t, r, c);
}

// An n x 1 sparse vector with a single zero element (unstored), at a random place.
template <class T> std::shared_ptr<sparse_matrix<T>> sparse_one_zero(long n, std::mt19937_64& g)
{
    std::vector<triplet<T>> t;
    // Needs n of at least 1, since the range 0 to n - 1 must not be empty. One zero is enough for
    // sparse_walk, which recognises only the first and last zero by position; a zero between them
    // would wrongly use up a stored value.
    const long z = std::uniform_int_distribution<long>(0, n - 1)(g);
    for (long i = 0; i < n; ++i) {
        if (i == z)
            continue;
        T v = pick<T>(g);
        // Draws again until the value is nonzero, so that z stays the only zero. -0.0 compares
        // equal to zero and is rejected too, while NaN passes.
        while (v == T(0))
            v = pick<T>(g);
        t.push_back({i, 0, v});
    }
    return std::make_shared<sparse_matrix<T>>(t, n, 1);
}

// Builds ia as the column 1..n, which says that U is A itself with no reordering.
inline W positions(long n)
{
    auto m = new matrix<double>(n, 1);
    for (long i = 0; i < n; ++i)
        (*m)[i] = double(i + 1);
    return std::make_shared<zo_obj>(tc_double, m);
}

// Two slots are needed for the positions to be delivered, and new objects keep one run from seeing
// the other's results.
inline Outs two_slots() { return Outs{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()}; }

// The bytes of a value's payload and its shape, for exact comparison (NaN bits included).
template <class T> std::string dense_image(const zo_obj& v)
{
    const auto& m = v.get<matrix<T>>();
    std::string s = std::to_string(v.type) + ":" + std::to_string(m.rows()) + "x" + std::to_string(m.cols()) + ":";
    // Comparing bytes is stricter than ==: 0.0 and -0.0 give different images, so a core that
    // returns the wrong zero is caught. The elements must lie contiguously from data().
    s.append(reinterpret_cast<const char*>(m.data()), sizeof(T) * std::size_t(m.numel()));
    return s;
}
template <class T> std::string sparse_image(const zo_obj& v)
{
    const auto& m = v.get<sparse_matrix<T>>();
    std::string s = std::to_string(v.type) + ":" + std::to_string(m.rows()) + "x" + std::to_string(m.cols()) + ":";
    // There is one more column offset than there are columns. With offsets, row indices and values
    // all included, two results agree only if they store the same entries in the same order.
    s.append(reinterpret_cast<const char*>(m.jc()), sizeof(long) * std::size_t(m.cols() + 1));
    s.append(reinterpret_cast<const char*>(m.ir()), sizeof(long) * std::size_t(m.nnz()));
    s.append(reinterpret_cast<const char*>(m.pr()), sizeof(T) * std::size_t(m.nnz()));
    return s;
}

// Runs a core and its reference on fresh slots and returns both images.
template <class F> std::pair<std::string, std::string> both_ways(F&& run)
{
    // The first image comes from the core and the second from the reference, since run's argument
    // means "use the reference". A failed ASSERT_EQ therefore shows the core's result on its left
    // side.
    return {run(false), run(true)};
}

template <class U, class B> void dense_dense_agree(std::mt19937_64& g, bool rows)
{
    for (int round = 0; round < 4; ++round) {
        const long q = rows ? 2 : 1;
        // Element mode uses a 1x60 row, so the survivors must come out as a row; row mode uses 40
        // rows of 2 columns, narrow enough for whole rows to coincide.
        auto u = dense<U>(rows ? 40 : 1, rows ? q : 60, g);
        auto b = dense<B>(rows ? 50 : 30, rows ? q : 1, g);
        const long n = rows ? u->rows() : u->numel();
        auto ia = positions(n);
        auto [plain, keyed] = both_ways([&](bool ref) {
            // Built anew for each run, because the cores take the options by non-const reference.
            // Only the rows key is set, so legacy is not requested.
            sd::options opt{{"rows", rows ? 1 : 0}};
            Outs out = two_slots();
            ref ? reference::dense_core_ref<U, B>(*u, *b, ia, out, opt) : sd::dense_core<U, B>(*u, *b, ia, out, opt);
            return dense_image<U>(*out[0]) + dense_image<double>(*out[1]);
        });
        // The class codes name the failing pair. ASSERT_EQ returns from this helper only, so the
        // calling test goes on with its next pair.
        ASSERT_EQ(plain, keyed) << class_code_v<U> << " " << class_code_v<B>;
    }
}

template <class U, class B> void sparse_dense_agree(std::mt19937_64& g, bool rows)
{
    for (int round = 0; round < 4; ++round) {
        // A is U itself: its only zero element is unstored, so ia = 1..n pairs up.
        auto u = rows ? sparse<U>(40, 2, g) : sparse_one_zero<U>(60, g);
        auto b = dense<B>(rows ? 50 : 30, rows ? 2 : 1, g);
        V a = std::make_shared<zo_obj>(sparse_code<U>::value, u);
        // Counts all elements including the unstored zero, so ia has 60 entries for 59 stored
        // values.
        const long n = rows ? u->rows() : u->numel();
        auto ia = positions(n);
        auto [plain, keyed] = both_ways([&](bool ref) {
            sd::options opt{{"rows", rows ? 1 : 0}};
            Outs out = two_slots();
            // U is passed twice, as A's matrix and as U, which makes the zero positions found in A
            // valid for U.
            ref ? reference::sparse_dense_core_ref<U, B>(a, *u, *u, *b, ia, out, opt)
                : sd::sparse_dense_core<U, B>(a, *u, *u, *b, ia, out, opt);
            return sparse_image<U>(*out[0]) + dense_image<double>(*out[1]);
        });
        ASSERT_EQ(plain, keyed) << sparse_code<U>::value << " " << class_code_v<B>;
    }
}

template <class U, class B> void dense_sparse_agree(std::mt19937_64& g, bool rows)
{
    for (int round = 0; round < 4; ++round) {
        // A 60x1 column here, so the fill takes the column branch and the final shape is left to
        // the reshape step.
        auto u = dense<U>(rows ? 40 : 60, rows ? 2 : 1, g);
        // With 30 places and a 0.6 chance of a draw, B nearly always has an unstored zero, which
        // exercises the b_zero path.
        auto b = sparse<B>(rows ? 50 : 30, rows ? 2 : 1, g);
        V a = std::make_shared<zo_obj>(class_code_v<U>, u);
        const long n = rows ? u->rows() : u->numel();
        auto ia = positions(n);
        auto [plain, keyed] = both_ways([&](bool ref) {
            sd::options opt{{"rows", rows ? 1 : 0}};
            Outs out = two_slots();
            ref ? reference::dense_sparse_core_ref<U, B>(a, *u, *b, ia, out, opt)
                : sd::dense_sparse_core<U, B>(a, *u, *b, ia, out, opt);
            return dense_image<U>(*out[0]) + dense_image<double>(*out[1]);
        });
        ASSERT_EQ(plain, keyed) << class_code_v<U> << " " << sparse_code<B>::value;
    }
}

template <class U, class B> void sparse_sparse_agree(std::mt19937_64& g, bool rows)
{
    for (int round = 0; round < 4; ++round) {
        // Rows may hold several zeros because row mode does not use sparse_walk; element mode
        // needs the single-zero vector.
        auto u = rows ? sparse<U>(40, 2, g) : sparse_one_zero<U>(60, g);
        auto b = sparse<B>(rows ? 50 : 30, rows ? 2 : 1, g);
        V a = std::make_shared<zo_obj>(sparse_code<U>::value, u);
        const long n = rows ? u->rows() : u->numel();
        auto ia = positions(n);
        auto [plain, keyed] = both_ways([&](bool ref) {
            sd::options opt{{"rows", rows ? 1 : 0}};
            Outs out = two_slots();
            ref ? reference::sparse_sparse_core_ref<U, B>(a, *u, *u, *b, ia, out, opt)
                : sd::sparse_sparse_core<U, B>(a, *u, *u, *b, ia, out, opt);
            return sparse_image<U>(*out[0]) + dense_image<double>(*out[1]);
        });
        ASSERT_EQ(plain, keyed) << sparse_code<U>::value << " " << sparse_code<B>::value;
    }
}

} // namespace setdiff_probe



// The classes of B, and of a dense U against a sparse B, that the
// comparisons cover: one of each key type and reading rule.
#define ZV_SETDIFF_PROBE_CLASSES(X, ...)                                                                   \
    ZV_EACH(X, tc_uint64, __VA_ARGS__) ZV_EACH(X, tc_single, __VA_ARGS__)                                   \
    ZV_EACH(X, tc_complex_single, __VA_ARGS__) ZV_EACH(X, tc_char, __VA_ARGS__) ZV_EACH(X, tc_logical, __VA_ARGS__)
// Differs from the list above in taking int16 and double in place of uint64 and single.
#define ZV_SETDIFF_PROBE_FIRST_CLASSES(X, ...)                                                             \
    ZV_EACH(X, tc_int16, __VA_ARGS__) ZV_EACH(X, tc_double, __VA_ARGS__)                                    \
    ZV_EACH(X, tc_complex_single, __VA_ARGS__) ZV_EACH(X, tc_char, __VA_ARGS__) ZV_EACH(X, tc_logical, __VA_ARGS__)
// Three sparse classes, one each of real, complex and logical values; the sparse-sparse test takes
// its first operand from here.
#define ZV_SETDIFF_PROBE_SPARSE_CLASSES(X, ...)                                                 \
    ZV_EACH(X, tc_sparse_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_complex_single, __VA_ARGS__) \
    ZV_EACH(X, tc_sparse_logical, __VA_ARGS__)
