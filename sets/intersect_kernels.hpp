#pragma once
// The kernels of intersect. Every kernel takes A's list, B's list, the list C
// (appended), the index lists (ia, then ib), the sorted flag and the index
// count, and appends each common value or row once: ascending in the class's
// order when sorted, in order of first appearance in A otherwise. ia and ib
// name first occurrences. With sorted order and index outputs C holds A's
// last copy of equal keys, else its first (the copies differ only in signed
// zeros and complex parts of equal magnitude and angle).
//
// The element kernels sort both lists into runs of equal values instead of
// filling ordered trees (strings: B hashed, only the common ones sorted):
// same results, a vector sort instead of a tree lookup per element. The row kernels keep the trees, keyed by references to the
// rows.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sets/membership.hpp"
#include "sets/runs.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

// ia and ib as they are found, as long as C: their pages come from the scratch pool.
using index_lists = std::vector<frame::scratch_vector<double>>;

// Three-way comparison of two values without NaN in the element order.
template <class T> int element_compare(const T& x, const T& y)
{
    using O = order<T>;
    if constexpr (std::is_same_v<T, std::string>) {
        const int c = x.compare(y);
        return (c > 0) - (c < 0);
    } else if constexpr (O::key_bits > 0) {
        const std::uint64_t a = O::key(x), b = O::key(y);
        return (a > b) - (a < b);
    } else {
        using F = typename T::value_type;
        const unique_complex<F> a(x), b(y);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

// The values of one list sorted into runs of equal values, NaN left out;
// first(k) and last(k) are the list places of run k's first and last entry.
struct list_runs {
    frame::scratch_vector<std::int64_t> place; // list place of each item; empty when every entry is one
    value_runs r;
    std::int64_t at(std::int64_t item) const { return place.empty() ? item : place[std::size_t(item)]; }
    std::int64_t first(std::int64_t k) const { return at(r.items[std::size_t(r.starts[std::size_t(k)])]); }
    std::int64_t last(std::int64_t k) const { return at(r.items[std::size_t(r.starts[std::size_t(k + 1)] - 1)]); }
};

template <class T, class At> void runs_of_list(std::int64_t n, At value_at, list_runs& lr)
{
    using O = order<T>;
    if constexpr (O::has_nan) {
        std::int64_t k = 0;
        while (k < n && !O::is_nan(value_at(k)))
            ++k;
        if (k < n) {
            lr.place.reserve(std::size_t(n));
            for (std::int64_t p = 0; p < n; ++p)
                if (!O::is_nan(value_at(p)))
                    lr.place.push_back(p);
            // A list of NaN alone keeps one place that no item uses.
            if (lr.place.empty()) {
                lr.r.none();
                return;
            }
            sort_into_runs<T>(
                std::int64_t(lr.place.size()),
                [&](std::int64_t i) -> decltype(auto) { return value_at(lr.place[std::size_t(i)]); }, lr.r);
            return;
        }
    }
    sort_into_runs<T>(n, value_at, lr.r);
}

// One common value: the list places of its first and last entry in A and of
// its first entry in B.
struct common_entry {
    std::int64_t a_first, a_last, b_first;
};

// Lists as long as the operands, made and dropped once per call: their pages
// come from the scratch pool.
using common_list = frame::scratch_vector<common_entry>;

// Strings are equal only when identical: B's first places go into
// ismember's hash table and A is looked up once, so that only the common
// values are sorted. Equal values of A find the same first place of B,
// which numbers their entry. Node-based maps of the strings of 1e7 elements
// took over a microsecond per element.
template <class AAt, class BAt>
common_list common_texts(std::int64_t na, AAt a_at, std::int64_t nb, BAt b_at, bool sorted)
{
    auto hash = [](std::string_view v) { return std::hash<std::string_view>{}(v); };
    const placed_keys b_first(
        nb, false, false, [&](long j, long p) { return b_at(j) == b_at(p); },
        [&](long j, bool&) { return hash(b_at(j)); });
    // The entry of each first place of B that A holds, -1 before A meets it.
    frame::scratch<std::int64_t> entry(static_cast<std::size_t>(nb));
    std::fill(entry.begin(), entry.end(), std::int64_t(-1));
    common_list out;
    b_first.search(
        0, na, [&](long i, long p) { return a_at(i) == b_at(p); }, [&](long i, bool&) { return hash(a_at(i)); },
        [&](long i, long s) {
            if (s == 0)
                return;
            std::int64_t& k = entry[static_cast<std::size_t>(s - 1)];
            if (k < 0) {
                k = std::int64_t(out.size());
                out.push_back({i, i, s - 1});
            } else {
                out[std::size_t(k)].a_last = i;
            }
        });
    if (sorted)
        std::sort(out.begin(), out.end(),
                  [&](const common_entry& x, const common_entry& y) { return a_at(x.a_first) < a_at(y.a_first); });
    return out;
}

// The common values of two lists, in C's order.
template <class T, class AAt, class BAt>
common_list common_values(std::int64_t na, AAt a_at, std::int64_t nb, BAt b_at, bool sorted)
{
    common_list out;
    if (na == 0 || nb == 0)
        return out;
    if constexpr (std::is_same_v<T, std::string>)
        return common_texts(na, a_at, nb, b_at, sorted);
    list_runs ra, rb;
    // Short lists are sorted at once, one on each of two threads.
    if (sort_at_once(long(na), long(nb))) {
        frame::share_tasks(2, 2, [&](int k) {
            if (k == 0)
                runs_of_list<T>(na, a_at, ra);
            else
                runs_of_list<T>(nb, b_at, rb);
        });
    } else {
        runs_of_list<T>(na, a_at, ra);
        runs_of_list<T>(nb, b_at, rb);
    }
    const std::int64_t ga = ra.r.count(), gb = rb.r.count();
    out.reserve(std::size_t(std::min(ga, gb)));
    std::int64_t i = 0, j = 0;
    while (i < ga && j < gb) {
        const int c = element_compare<T>(a_at(ra.first(i)), b_at(rb.first(j)));
        if (c < 0)
            ++i;
        else if (c > 0)
            ++j;
        else {
            out.push_back({ra.first(i), ra.last(i), rb.first(j)});
            ++i;
            ++j;
        }
    }
    if (!sorted)
        std::sort(out.begin(), out.end(), [](const common_entry& x, const common_entry& y) { return x.a_first < y.a_first; });
    return out;
}

template <class T>
void intersect_elements(std::span<const T> a, std::span<const T> b, std::vector<T>& c, index_lists& idx,
                        const bool& sorted, const std::int64_t& count)
{
    const auto common = common_values<T>(
        std::int64_t(a.size()), [&](std::int64_t i) -> const T& { return a[std::size_t(i)]; },
        std::int64_t(b.size()), [&](std::int64_t i) -> const T& { return b[std::size_t(i)]; }, sorted);
    c.reserve(c.size() + common.size());
    for (std::int64_t k = 0; k < count && k < 2; ++k)
        idx[std::size_t(k)].reserve(idx[std::size_t(k)].size() + common.size());
    for (const common_entry& e : common) {
        c.push_back(a[std::size_t(sorted && count > 0 ? e.a_last : e.a_first)]);
        if (count >= 1)
            idx[0].push_back(double(e.a_first + 1));
        if (count >= 2)
            idx[1].push_back(double(e.b_first + 1));
    }
}

// ---- rows ----------------------------------------------------------------------

// One position of two rows: 2 passes on to the next position, -1 and 1 decide,
// 0 ends the comparison with equal rows (complex values of equal magnitude
// and angle). A NaN met on the way sets nan: such rows never match. NaN
// order among themselves by their bits, so that the trees stay ordered.
template <class T> int row_step(const T& x, const T& y, bool& nan)
{
    if constexpr (!order<T>::has_nan) {
        if (x == y)
            return 2;
        return element_compare<T>(x, y);
    } else {
        if constexpr (is_complex_v<T>) {
            if (x.real() == y.real() && x.imag() == y.imag())
                return 2;
        } else if (x == y) {
            return 2;
        }
        const bool nx = order<T>::is_nan(x), ny = order<T>::is_nan(y);
        if (nx || ny) {
            nan = true;
            if (nx != ny)
                return nx ? -1 : 1;
            const auto bx = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(x);
            const auto by = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(y);
            return bx == by ? 2 : (bx < by ? -1 : 1);
        }
        if constexpr (is_complex_v<T>)
            return element_compare<T>(x, y);
        else
            return x < y ? -1 : 1;
    }
}

struct row_order {
    int sign = 0;
    bool nan = false;
};

// A row of a dense matrix: n elements, ld apart.
template <class T> struct dense_row {
    const T* p;
    std::int64_t ld, n;
    row_order compare(const dense_row& o) const
    {
        row_order r;
        for (std::int64_t j = 0; j < n; ++j) {
            const int s = row_step(p[j * ld], o.p[j * o.ld], r.nan);
            if (s != 2) {
                r.sign = s;
                return r;
            }
        }
        return r;
    }
};

// A row of a sparse matrix: its stored entries in ascending column order, a
// column that one row lacks counting as 0.
template <class T> struct sparse_row {
    const T* values;
    const long* cols;
    std::int64_t count;
    row_order compare(const sparse_row& o) const
    {
        row_order r;
        const T zero{};
        std::int64_t i = 0, j = 0;
        while (i < count || j < o.count) {
            const long ci = i < count ? cols[i] : -1, cj = j < o.count ? o.cols[j] : -1;
            int s;
            if (cj < 0 || (ci >= 0 && ci < cj))
                s = row_step(values[i++], zero, r.nan);
            else if (ci < 0 || cj < ci)
                s = row_step(zero, o.values[j++], r.nan);
            else
                s = row_step(values[i++], o.values[j++], r.nan);
            if (s != 2) {
                r.sign = s;
                return r;
            }
        }
        return r;
    }
};

template <class Row> struct row_less {
    bool operator()(const Row& x, const Row& y) const { return x.compare(y).sign < 0; }
};

// The rows kernel over row references: C receives references to A's rows.
template <class Row>
void intersect_row_refs(const std::vector<Row>& a, const std::vector<Row>& b, std::vector<Row>& c, index_lists& idx,
                        const bool& sorted, const std::int64_t& count)
{
    auto matches = [](const Row& x, const Row& y) {
        const row_order o = x.compare(y);
        return o.sign == 0 && !o.nan;
    };
    const std::int64_t na = std::int64_t(a.size()), nb = std::int64_t(b.size());
    if (count >= 1) {
        std::map<Row, std::int64_t, row_less<Row>> bmap;
        for (std::int64_t p = nb - 1; p >= 0; --p)
            bmap.insert_or_assign(b[std::size_t(p)], p);
        auto find = [&](const Row& r) {
            auto it = bmap.lower_bound(r);
            return it != bmap.end() && matches(r, it->first) ? it : bmap.end();
        };
        auto emit = [&](const Row& r, std::int64_t pa, std::int64_t pb) {
            c.push_back(r);
            idx[0].push_back(double(pa + 1));
            if (count >= 2)
                idx[1].push_back(double(pb + 1));
        };
        if (sorted) {
            std::map<Row, std::int64_t, row_less<Row>> amap;
            for (std::int64_t p = na - 1; p >= 0; --p)
                amap.insert_or_assign(a[std::size_t(p)], p);
            for (const auto& [r, pa] : amap)
                if (auto it = find(r); it != bmap.end())
                    emit(r, pa, it->second);
        } else {
            std::set<Row, row_less<Row>> seen;
            for (std::int64_t p = 0; p < na; ++p) {
                const Row& r = a[std::size_t(p)];
                if (auto it = find(r); it != bmap.end() && seen.insert(r).second)
                    emit(r, p, it->second);
            }
        }
        return;
    }
    std::set<Row, row_less<Row>> bset(b.begin(), b.end());
    auto held = [&](const Row& r) {
        auto it = bset.lower_bound(r);
        return it != bset.end() && matches(r, *it);
    };
    if (sorted) {
        const std::set<Row, row_less<Row>> aset(a.begin(), a.end());
        for (const Row& r : aset)
            if (held(r))
                c.push_back(r);
    } else {
        std::set<Row, row_less<Row>> seen;
        for (const Row& r : a)
            if (held(r) && seen.insert(r).second)
                c.push_back(r);
    }
}

// The rows of a dense m-by-n matrix stored column by column.
template <class T> std::vector<dense_row<T>> dense_rows_of(const T* data, std::int64_t m, std::int64_t n)
{
    std::vector<dense_row<T>> rows(static_cast<std::size_t>(m));
    for (std::int64_t i = 0; i < m; ++i)
        rows[std::size_t(i)] = {data + i, m, n};
    return rows;
}

template <class T>
void intersect_rows(const std::vector<dense_row<T>>& a, const std::vector<dense_row<T>>& b, std::vector<dense_row<T>>& c,
                    index_lists& idx, const bool& sorted, const std::int64_t& count)
{
    intersect_row_refs(a, b, c, idx, sorted, count);
}

// ---- sparse operands --------------------------------------------------------------

inline std::int64_t intersect_first_zero(const sparse_matrix<double>& s) { return sparse_first_zero_index_double(s); }
inline std::int64_t intersect_first_zero(const sparse_matrix<single>& s) { return sparse_first_zero_index_single(s); }
inline std::int64_t intersect_first_zero(const sparse_matrix<complex_double>& s)
{
    return sparse_first_zero_index_complex(s);
}
inline std::int64_t intersect_first_zero(const sparse_matrix<complex_single>& s)
{
    return sparse_first_zero_index_complex_single(s);
}

// Every element of S in column-major order, implicit zeros as 0; values has
// rows x cols slots.
template <class T> void sparse_full_values(const sparse_matrix<T>& s, std::vector<T>& values)
{
    const long m = s.rows();
    for (long j = 0; j < s.cols(); ++j)
        for (long k = s.jc()[j]; k < s.jc()[j + 1]; ++k)
            values[std::size_t(j * m + s.ir()[k])] = s.pr()[k];
}

// One vector per column of S (the rows of the matrix that S transposes);
// vectors has cols(S) vectors of rows(S) zeros.
template <class T> void sparse_column_vectors(const sparse_matrix<T>& s, std::vector<std::vector<T>>& vectors)
{
    for (long j = 0; j < s.cols(); ++j)
        for (long k = s.jc()[j]; k < s.jc()[j + 1]; ++k)
            vectors[std::size_t(j)][std::size_t(s.ir()[k])] = s.pr()[k];
}

// The value list of S: its stored values, then one 0 for all its zeros:
// appended (flag true) or where the first zero falls (flag false, the order
// of first appearance). values arrives with nnz(S) slots.
template <class T> void intersect_sparse_values(const sparse_matrix<T>& s, std::vector<T>& values, bool flag)
{
    std::copy_n(s.pr(), s.nnz(), values.begin());
    if (flag) {
        if (s.nnz() < s.numel())
            values.push_back(T{});
        return;
    }
    const std::int64_t z = intersect_first_zero(s);
    if (z >= 0)
        values.insert(values.begin() + z, T{});
}

template <class T> struct sparse_position_entry {
    T value;
    double position;
};

// The position list of S: its stored values with their linear positions,
// and the zero entry at S's first zero: appended (flag true) or in position
// order (flag false). entries arrives with nnz(S) slots.
template <class T>
void intersect_sparse_entries(const sparse_matrix<T>& s, std::vector<sparse_position_entry<T>>& entries, bool flag)
{
    const long m = s.rows();
    for (long j = 0; j < s.cols(); ++j)
        for (long k = s.jc()[j]; k < s.jc()[j + 1]; ++k)
            entries[std::size_t(k)] = {s.pr()[k], double(j * m + s.ir()[k])};
    const std::int64_t z = intersect_first_zero(s);
    if (z < 0)
        return;
    const sparse_position_entry<T> zero{T{}, double(z)};
    if (flag) {
        entries.push_back(zero);
        return;
    }
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const sparse_position_entry<T>& e) { return e.position > double(z); });
    entries.insert(at, zero);
}

// The element kernel over position lists: ia and ib are the positions carried
// by the first entries of each value.
template <class T>
void intersect_sparse_elements(const std::vector<sparse_position_entry<T>>& a,
                               const std::vector<sparse_position_entry<T>>& b, std::vector<T>& c, index_lists& idx,
                               const bool& sorted, const std::int64_t& count)
{
    const auto common = common_values<T>(
        std::int64_t(a.size()), [&](std::int64_t i) -> const T& { return a[std::size_t(i)].value; },
        std::int64_t(b.size()), [&](std::int64_t i) -> const T& { return b[std::size_t(i)].value; }, sorted);
    for (const common_entry& e : common) {
        c.push_back(a[std::size_t(sorted ? e.a_last : e.a_first)].value);
        idx[0].push_back(a[std::size_t(e.a_first)].position + 1);
        if (count >= 2)
            idx[1].push_back(b[std::size_t(e.b_first)].position + 1);
    }
}

// The rows of the matrix that At transposes: column j of At is row j.
template <class T> void intersect_sparse_row_lists(const sparse_matrix<T>& at, std::vector<sparse_row<T>>& rows)
{
    for (long j = 0; j < at.cols(); ++j)
        rows.push_back({at.pr() + at.jc()[j], at.ir() + at.jc()[j], at.jc()[j + 1] - at.jc()[j]});
}

// The rows kernel over sparse rows; the row numbers are the list places.
template <class T>
void intersect_sparse_rows(const std::vector<sparse_row<T>>& a, const std::vector<sparse_row<T>>& b,
                           std::vector<sparse_row<T>>& c, index_lists& idx, const bool& sorted,
                           const std::int64_t& count)
{
    intersect_row_refs(a, b, c, idx, sorted, count);
}

// The element and row kernels of class code C: instantiated once, in the
// file of the class's dense drivers (ZV_INTERSECT_KERNELS), and declared in
// the files that use them too (ZV_INTERSECT_KERNELS_ELSEWHERE), whose names
// sort before that file's so that a unity batch sees the declaration first.
#define ZV_INTERSECT_KERNEL_LIST(C, ...)                                                                          \
    __VA_ARGS__ template void intersect_elements<element_t<C>>(                                                 \
        std::span<const element_t<C>>, std::span<const element_t<C>>, std::vector<element_t<C>>&, index_lists&, \
        const bool&, const std::int64_t&);                                                                      \
    __VA_ARGS__ template void intersect_rows<element_t<C>>(                                                     \
        const std::vector<dense_row<element_t<C>>>&, const std::vector<dense_row<element_t<C>>>&,               \
        std::vector<dense_row<element_t<C>>>&, index_lists&, const bool&, const std::int64_t&);
#define ZV_INTERSECT_KERNELS(C) ZV_INTERSECT_KERNEL_LIST(C)
#define ZV_INTERSECT_KERNELS_ELSEWHERE(C) ZV_INTERSECT_KERNEL_LIST(C, extern)

} // namespace zenvol::sets
