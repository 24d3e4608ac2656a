#pragma once
// What every dense setdiff core does once its pair's equality is known:
// find the entries (rows) of C0 that no entry (row) of B equals, then write
// them and their positions in the orientation the options ask for.
//
// An equality policy P maps each side to a key of one type P::key, or
// refuses an element that can equal nothing (a NaN, a value outside the
// other class); two elements are equal exactly when both have keys and the
// keys compare equal. Keys are totally ordered by <, with == agreeing with
// it, so B's keys can be sorted and searched instead of scanned for each
// entry of C0: the kept entries and their order are those of the scan.
#include <algorithm>
#include <numeric>
#include <vector>

#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

// Positions of kept entries, at most as many as the room made for them; the
// storage is scratch kept across calls.
class kept_positions {
public:
    explicit kept_positions(long room) : at_(static_cast<std::size_t>(room)) {}
    void push_back(long p) { at_[static_cast<std::size_t>(count_++)] = p; }
    std::size_t size() const { return static_cast<std::size_t>(count_); }
    long operator[](std::size_t k) const { return at_[k]; }

private:
    frame::scratch<long> at_;
    long count_ = 0;
};

// Keys ascending: integers of two bytes or more by the vector sort.
template <class K> void sort_setdiff_keys(K* keys, long n)
{
    if constexpr (std::is_integral_v<K> && sizeof(K) >= 2 && !std::is_same_v<K, bool>)
        frame::key_sorter()(keys, static_cast<std::size_t>(n), true);
    else
        std::sort(keys, keys + n);
}

// Below this many comparisons a plain scan beats sorting B.
inline constexpr double setdiff_scan_limit = 2048;

// The entries of c that no entry of b equals, as positions in c's order.
template <class P, class At, class Bt>
kept_positions setdiff_kept_elements(const At* c, long nc, const Bt* b, long nb)
{
    using K = typename P::key;
    kept_positions kept(nc);
    if (double(nc) * double(nb) <= setdiff_scan_limit) {
        for (long i = 0; i < nc; ++i) {
            K ka, kb;
            bool found = false;
            if (P::a_key(c[i], ka))
                for (long j = 0; j < nb && !found; ++j)
                    found = P::b_key(b[j], kb) && kb == ka;
            if (!found)
                kept.push_back(i);
        }
        return kept;
    }
    frame::scratch<K> keys(static_cast<std::size_t>(nb));
    long nk = 0;
    for (long j = 0; j < nb; ++j) {
        K k;
        if (P::b_key(b[j], k))
            keys[static_cast<std::size_t>(nk++)] = k;
    }
    sort_setdiff_keys(keys.data(), nk);
    // C0 in its sorted order has ascending keys: one merge pass; otherwise bisect.
    frame::scratch<K> ck(static_cast<std::size_t>(nc));
    frame::scratch<char> has(static_cast<std::size_t>(nc));
    bool ascending = true;
    const K* last = nullptr;
    for (long i = 0; i < nc; ++i) {
        has[i] = P::a_key(c[i], ck[i]);
        if (has[i]) {
            if (last && ck[i] < *last)
                ascending = false;
            last = &ck[i];
        }
    }
    const K* kb = keys.data();
    const K* ke = kb + nk;
    const K* at = kb;
    for (long i = 0; i < nc; ++i) {
        bool found = false;
        if (has[i]) {
            if (ascending) {
                while (at != ke && *at < ck[i])
                    ++at;
            } else {
                at = std::lower_bound(kb, ke, ck[i]);
            }
            found = at != ke && *at == ck[i];
        }
        if (!found)
            kept.push_back(i);
    }
    return kept;
}

// The rows of c that no row of b equals over b's columns, as row numbers.
// A c narrower than b never equals a row of b (nothing past c's columns is read).
template <class P, class At, class Bt>
kept_positions setdiff_kept_rows(const matrix<At>& c, const matrix<Bt>& b)
{
    using K = typename P::key;
    const long rc = c.rows(), cc = c.cols(), rb = b.rows(), cb = b.cols();
    kept_positions kept(rc);
    if (cc < cb || rb == 0) {
        for (long r = 0; r < rc; ++r)
            kept.push_back(r);
        return kept;
    }
    const At* pc = c.data();
    const Bt* pb = b.data();
    if (double(rc) * double(rb) <= setdiff_scan_limit) {
        for (long r = 0; r < rc; ++r) {
            bool found = false;
            for (long s = 0; s < rb && !found; ++s) {
                bool equal = true;
                for (long k = 0; k < cb && equal; ++k) {
                    K ka, kb;
                    equal = P::a_key(pc[r + k * rc], ka) && P::b_key(pb[s + k * rb], kb) && ka == kb;
                }
                found = equal;
            }
            if (!found)
                kept.push_back(r);
        }
        return kept;
    }
    // B's rows that can equal something, as key rows, ordered lexicographically.
    std::vector<K> keys;
    keys.reserve(static_cast<std::size_t>(rb * cb));
    long nrows = 0;
    for (long s = 0; s < rb; ++s) {
        bool ok = true;
        for (long k = 0; k < cb && ok; ++k) {
            K kb;
            ok = P::b_key(pb[s + k * rb], kb);
            if (ok)
                keys.push_back(kb);
        }
        if (ok)
            ++nrows;
        else
            keys.resize(static_cast<std::size_t>(nrows * cb));
    }
    auto row_less = [&](const K* x, const K* y) {
        for (long k = 0; k < cb; ++k) {
            if (x[k] < y[k])
                return true;
            if (y[k] < x[k])
                return false;
        }
        return false;
    };
    std::vector<long> order(static_cast<std::size_t>(nrows));
    std::iota(order.begin(), order.end(), 0L);
    std::sort(order.begin(), order.end(),
              [&](long x, long y) { return row_less(&keys[x * cb], &keys[y * cb]); });
    std::vector<K> row(static_cast<std::size_t>(cb));
    for (long r = 0; r < rc; ++r) {
        bool ok = true;
        for (long k = 0; k < cb && ok; ++k)
            ok = P::a_key(pc[r + k * rc], row[k]);
        bool found = false;
        if (ok) {
            auto at = std::lower_bound(order.begin(), order.end(), 0L, [&](long x, long) {
                return row_less(&keys[x * cb], row.data());
            });
            found = at != order.end() && !row_less(row.data(), &keys[*at * cb]);
        }
        if (!found)
            kept.push_back(r);
    }
    return kept;
}

// The mode of one call, read as the cores read it.
struct setdiff_mode {
    bool rows = false;
    bool legacy = false;
};
inline setdiff_mode setdiff_read_mode(setdiff_options& options)
{
    setdiff_mode m;
    m.legacy = options["setOrder_or_legacy"] == 2;
    m.rows = options["row"] != 0 || options["rows"] != 0;
    return m;
}

// The positions of the kept entries, taken from i0, as a new double value:
// a row under 'legacy' in element mode, else a column. Slot 1 gets it when
// there is one; without it i0 may be empty and is not read.
template <class Kept> void setdiff_publish_positions(const zo_obj& i0, const Kept& kept, bool as_row, Outs& out)
{
    if (out.size() < 2)
        return;
    const long j = static_cast<long>(kept.size());
    auto* p = new matrix<double>(as_row ? dim_vec{1, j} : dim_vec{j, 1}, uninitialized);
    const double* src = i0.get<matrix<double>>().data();
    for (long k = 0; k < j; ++k)
        (*p)[k] = src[kept[static_cast<std::size_t>(k)]];
    out[1] = std::make_shared<zo_obj>(tc_double, p);
}

// Slot 0's value becomes class `code` holding the kept entries (rows) of c0:
// element mode a row under 'legacy' or when c0 has one row, else a column;
// rows mode the kept rows with all of c0's columns.
template <class T>
void setdiff_write_dense(int code, const matrix<T>& c0, const zo_obj& i0, const kept_positions& kept,
                         const setdiff_mode& m, Outs& out)
{
    const long j = static_cast<long>(kept.size());
    dim_vec dims;
    if (m.rows)
        dims = {j, c0.cols()};
    else if (m.legacy || c0.rows() == 1)
        dims = {1, j};
    else
        dims = {j, 1};
    matrix<T> result = [&] {
        if constexpr (std::is_trivially_copyable_v<T>)
            return matrix<T>(dims, uninitialized);
        else
            return matrix<T>(dims);
    }();
    if (m.rows) {
        const long rc = c0.rows(), cc = c0.cols();
        for (long k = 0; k < cc; ++k)
            for (long r = 0; r < j; ++r)
                result[r + k * j] = c0[kept[static_cast<std::size_t>(r)] + k * rc];
    } else {
        for (long r = 0; r < j; ++r)
            result[r] = c0[kept[static_cast<std::size_t>(r)]];
    }
    out[0]->reset(code, false);
    out[0]->copy_on_write(false);
    out[0]->get<matrix<T>>() = std::move(result);
    setdiff_publish_positions(i0, kept, m.legacy && !m.rows, out);
}

// A dense core: kept entries by the policy, then the results.
template <class P, int A, class At, class Bt>
void setdiff_dense_core(const matrix<At>& c0, const matrix<Bt>& b, const zo_obj& i0, Outs& out,
                        setdiff_options& options)
{
    const setdiff_mode m = setdiff_read_mode(options);
    const kept_positions kept = m.rows ? setdiff_kept_rows<P>(c0, b)
                                       : setdiff_kept_elements<P>(c0.data(), c0.numel(), b.data(), b.numel());
    setdiff_write_dense(A, c0, i0, kept, m, out);
}

} // namespace zenvol::sets
