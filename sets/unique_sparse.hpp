#pragma once
// unique of the sparse classes, without and with 'rows'. The implicit zeros
// are one value, placed by the first and the last zero of A; ic covers every
// element (or row), the implicit ones included.
#include <list>
#include <numeric>

#include "sets/kernels.hpp"
#include "sets/runs.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

inline std::int64_t first_zero(const sparse_matrix<double>& a) { return sparse_first_zero_index_double(a); }
inline std::int64_t first_zero(const sparse_matrix<single>& a) { return sparse_first_zero_index_single(a); }
inline std::int64_t first_zero(const sparse_matrix<complex_double>& a) { return sparse_first_zero_index_complex(a); }
inline std::int64_t first_zero(const sparse_matrix<complex_single>& a)
{
    return sparse_first_zero_index_complex_single(a);
}
inline std::int64_t first_zero(const sparse_matrix<logical>& a) { return sparse_first_zero_index_logical(a); }
inline std::int64_t last_zero(const sparse_matrix<double>& a) { return sparse_last_zero_index_double(a); }
inline std::int64_t last_zero(const sparse_matrix<single>& a) { return sparse_last_zero_index_single(a); }
inline std::int64_t last_zero(const sparse_matrix<complex_double>& a) { return sparse_last_zero_index_complex(a); }
inline std::int64_t last_zero(const sparse_matrix<complex_single>& a)
{
    return sparse_last_zero_index_complex_single(a);
}
inline std::int64_t last_zero(const sparse_matrix<logical>& a) { return sparse_last_zero_index_logical(a); }

// Numbers in C order for groups listed with their smallest position: the
// rank of each group by that position (stable order).
inline std::vector<std::int64_t> ranks_by_position(const std::vector<std::int64_t>& smallest)
{
    std::vector<std::int64_t> by(smallest.size());
    std::iota(by.begin(), by.end(), 0);
    std::sort(by.begin(), by.end(), [&](std::int64_t a, std::int64_t b) {
        return smallest[std::size_t(a)] < smallest[std::size_t(b)];
    });
    std::vector<std::int64_t> rank(smallest.size());
    for (std::size_t k = 0; k < by.size(); ++k)
        rank[std::size_t(by[k])] = std::int64_t(k);
    return rank;
}

template <class T>
void unique_sorted_stable(const sparse_matrix<T>& a, sparse_matrix<T>*& c, W& ia, W& ic, const bool& legacy,
                          const bool& sorted, const bool& first)
{
    using O = order<T>;
    const std::int64_t rows = a.rows(), cols = a.cols(), numel = rows * cols;
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    // Items: the stored values that are not NaN, then the zero twice (its
    // first and its last position) when A holds one.
    std::vector<std::int64_t> item_pos, item_entry, nan_pos, nan_entry;
    for (std::int64_t col = 0; col < cols; ++col)
        for (long k = jc[col]; k < jc[col + 1]; ++k) {
            const std::int64_t p = col * rows + ir[k];
            if (O::is_nan(pr[k])) {
                nan_pos.push_back(p);
                nan_entry.push_back(k);
            } else {
                item_pos.push_back(p);
                item_entry.push_back(k);
            }
        }
    const std::int64_t stored = std::int64_t(item_pos.size());
    const std::int64_t z_first = first_zero(a);
    if (z_first >= 0) {
        item_pos.push_back(z_first);
        item_pos.push_back(last_zero(a));
    }
    const T zero{};
    value_runs r;
    sort_into_runs<T>(
        std::int64_t(item_pos.size()),
        [&](std::int64_t i) -> const T& { return i < stored ? pr[item_entry[std::size_t(i)]] : zero; }, r);
    const std::int64_t g = r.count(), u = g + std::int64_t(nan_pos.size());

    // Number of each group in C (0-based): runs, then NaNs.
    std::vector<std::int64_t> number(static_cast<std::size_t>(u));
    if (sorted) {
        std::iota(number.begin(), number.end(), 0);
    } else {
        std::vector<std::int64_t> smallest(static_cast<std::size_t>(u));
        for (std::int64_t k = 0; k < g; ++k)
            smallest[std::size_t(k)] = item_pos[std::size_t(r.items[std::size_t(r.starts[std::size_t(k)])])];
        for (std::size_t j = 0; j < nan_pos.size(); ++j)
            smallest[std::size_t(g) + j] = nan_pos[j];
        number = ranks_by_position(smallest);
    }
    const bool one_row = rows < 2;
    const bool as_rows = legacy && a.rows() == 1;
    matrix<double>*ia_m, *ic_m;
    ia = index_value(as_rows ? 1 : long(u), as_rows ? long(u) : 1, ia_m);
    ic = index_value(as_rows ? 1 : long(numel), as_rows ? long(numel) : 1, ic_m);
    double* pia = ia_m->data();
    double* pic = ic_m->data();
    std::vector<triplet<T>> t(static_cast<std::size_t>(u));
    auto place = [&](std::int64_t k, const T& v) {
        t[std::size_t(k)] = one_row ? triplet<T>{0, long(k), v} : triplet<T>{long(k), 0, v};
    };
    double zero_number = 0;
    for (std::int64_t k = 0; k < g; ++k) {
        const std::int64_t b = r.starts[std::size_t(k)], e = r.starts[std::size_t(k + 1)];
        const std::int64_t at = number[std::size_t(k)];
        const std::int64_t lead = r.items[std::size_t(b)];
        place(at, lead < stored ? pr[item_entry[std::size_t(lead)]] : zero);
        if (lead >= stored)
            zero_number = double(at + 1);
        // The zero's two positions are its smallest and its largest.
        std::int64_t lo = item_pos[std::size_t(lead)], hi = item_pos[std::size_t(r.items[std::size_t(e - 1)])];
        pia[at] = double((first || !sorted ? lo : hi) + 1);
    }
    for (std::size_t j = 0; j < nan_pos.size(); ++j) {
        const std::int64_t at = number[std::size_t(g) + j];
        place(at, pr[nan_entry[j]]);
        pia[at] = double(nan_pos[j] + 1);
    }
    std::fill_n(pic, numel, zero_number);
    for (std::int64_t k = 0; k < g; ++k)
        for (std::int64_t q = r.starts[std::size_t(k)]; q < r.starts[std::size_t(k + 1)]; ++q) {
            const std::int64_t i = r.items[std::size_t(q)];
            if (i < stored)
                pic[item_pos[std::size_t(i)]] = double(number[std::size_t(k)] + 1);
        }
    for (std::size_t j = 0; j < nan_pos.size(); ++j)
        pic[nan_pos[j]] = double(number[std::size_t(g) + j] + 1);
    // The implicit zeros keep the zero's number: no stored entry is zero.
    if constexpr (is_complex_v<T>)
        if (!sorted)
            number_sign_twins<typename T::value_type>(
                g,
                [&](std::int64_t k) {
                    const std::int64_t lead = r.items[std::size_t(r.starts[std::size_t(k)])];
                    return lead < stored ? pr[item_entry[std::size_t(lead)]] : zero;
                },
                [&](std::int64_t k) { return double(number[std::size_t(k)] + 1); },
                [&](std::int64_t k, auto f) {
                    for (std::int64_t q = r.starts[std::size_t(k)]; q < r.starts[std::size_t(k + 1)]; ++q) {
                        const std::int64_t i = r.items[std::size_t(q)];
                        if (i < stored)
                            f(pr[item_entry[std::size_t(i)]], item_pos[std::size_t(i)]);
                    }
                },
                pic);
    c = new sparse_matrix<T>(t, one_row ? 1 : long(u), one_row ? long(u) : 1);
}

// ---- rows -------------------------------------------------------------------------------------

// The rows of A as the stored (column, value) entries of its transpose.
template <class T> struct sparse_rows {
    sparse_matrix<T> t;
    std::int64_t n;
    std::int64_t begin(std::int64_t r) const { return t.jc()[r]; }
    std::int64_t end(std::int64_t r) const { return t.jc()[r + 1]; }
    bool empty(std::int64_t r) const { return begin(r) == end(r); }
    // Element j of row r (0 where nothing is stored) at cursor k, which walks the row.
    const T& at(std::int64_t r, std::int64_t j, std::int64_t& k, const T& zero) const
    {
        while (k < end(r) && t.ir()[k] < j)
            ++k;
        return k < end(r) && t.ir()[k] == j ? t.pr()[k] : zero;
    }
};

// Outcome of comparing two rows the way the ordered row list compares them.
struct row_comparison {
    int sign = 0;         // -1, 0, 1 at the first column that decides; 0 when none does
    bool nan_pair = false; // some column had a NaN on both sides
    bool tie = false;      // the deciding column held two complex values of equal magnitude and angle
};

// placing: a is in the row being placed, and wins a tie of complex values;
// otherwise a tie goes by real, then imaginary part, so that a sort sees one order.
template <class T> int element_sign(const T& a, const T& b, bool placing, bool& nan_pair, bool& tie)
{
    using O = order<T>;
    const bool na = O::is_nan(a), nb = O::is_nan(b);
    if (na || nb) {
        if (na && nb) {
            nan_pair = true;
            return 0;
        }
        return na ? 1 : -1;
    }
    if constexpr (is_complex_v<T>) {
        if (O::same_element(a, b))
            return 0;
        using F = typename T::value_type;
        const auto ka = unique_complex<F>::of_parts(a), kb = unique_complex<F>::of_parts(b);
        if (ka < kb)
            return -1;
        if (kb < ka)
            return 1;
        tie = true;
        if (placing)
            return -1;
        if (a.real() != b.real())
            return a.real() < b.real() ? -1 : 1;
        return a.imag() < b.imag() ? -1 : 1;
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

// Row ra against row rb, column by column over their stored entries.
template <class T>
row_comparison compare_rows(const sparse_rows<T>& s, std::int64_t ra, std::int64_t rb, bool placing)
{
    row_comparison out;
    const T zero{};
    std::int64_t ka = s.begin(ra), kb = s.begin(rb);
    const long* col = s.t.ir();
    while (ka < s.end(ra) || kb < s.end(rb)) {
        const std::int64_t ja = ka < s.end(ra) ? col[ka] : s.n, jb = kb < s.end(rb) ? col[kb] : s.n;
        const std::int64_t j = std::min(ja, jb);
        const T& va = ja == j ? s.t.pr()[ka] : zero;
        const T& vb = jb == j ? s.t.pr()[kb] : zero;
        const int sign = element_sign(va, vb, placing, out.nan_pair, out.tie);
        if (sign != 0) {
            out.sign = sign;
            return out;
        }
        if (ja == j)
            ++ka;
        if (jb == j)
            ++kb;
    }
    return out;
}

// The ordered row list, one group at a time: the order a row list built by
// insertion from its head has. Used where complex values of equal magnitude
// and angle but other parts decide between rows, the row placed later going
// first (there the insertion order matters); otherwise the same order comes
// from a sort.
template <class T>
std::vector<std::vector<std::int64_t>> rows_by_insertion(const sparse_rows<T>& s, const std::vector<std::int64_t>& rows,
                                                         std::int64_t empty_first, std::int64_t empty_last)
{
    std::list<std::vector<std::int64_t>> groups; // row numbers (0-based); the first made the group
    if (empty_first >= 0)
        groups.push_back({empty_first, empty_last});
    for (std::int64_t r : rows) {
        // An equal row joins its group wherever the group stands: the walk
        // alone could pass it, a tie having placed a row before it.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const std::vector<std::int64_t>& g) {
            const row_comparison cmp = compare_rows(s, r, g.front(), true);
            return cmp.sign == 0 && !cmp.nan_pair;
        });
        if (it != groups.end()) {
            it->push_back(r);
            continue;
        }
        for (it = groups.begin(); it != groups.end(); ++it)
            if (compare_rows(s, r, it->front(), true).sign < 0)
                break;
        groups.insert(it, std::vector<std::int64_t>{r});
    }
    return {groups.begin(), groups.end()};
}

template <class T>
void unique_rows(const sparse_matrix<T>& a, sparse_matrix<T>*& c, W& ia, W& ic, const bool& sorted, const bool& first)
{
    const std::int64_t m = a.rows(), n = a.cols();
    const sparse_rows<T> s{a.transpose(), n};
    std::int64_t empty_first = -1, empty_last = -1;
    std::vector<std::int64_t> rows;
    for (std::int64_t r = 0; r < m; ++r) {
        if (s.empty(r)) {
            if (empty_first < 0)
                empty_first = r;
            empty_last = r;
        } else {
            rows.push_back(r);
        }
    }
    // The empty rows sort as the one all-zero row (no stored row is all zero).
    std::vector<std::int64_t> order = rows;
    if (empty_first >= 0)
        order.push_back(empty_first);
    bool tie = false;
    std::sort(order.begin(), order.end(), [&](std::int64_t ra, std::int64_t rb) {
        const row_comparison cmp = compare_rows(s, ra, rb, false);
        tie = tie || cmp.tie;
        return cmp.sign != 0 ? cmp.sign < 0 : ra < rb;
    });
    std::vector<std::vector<std::int64_t>> groups;
    if (tie) {
        groups = rows_by_insertion(s, rows, empty_first, empty_last);
    } else {
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::int64_t r = order[i];
            if (i > 0) {
                const row_comparison cmp = compare_rows(s, r, groups.back().front(), false);
                if (cmp.sign == 0 && !cmp.nan_pair) {
                    groups.back().push_back(r);
                    continue;
                }
            }
            if (r == empty_first)
                groups.push_back({empty_first, empty_last});
            else
                groups.push_back({r});
        }
    }
    const std::int64_t u = std::int64_t(groups.size());
    std::vector<std::int64_t> number(static_cast<std::size_t>(u));
    std::iota(number.begin(), number.end(), 0);
    if (!sorted) {
        std::vector<std::int64_t> smallest(static_cast<std::size_t>(u));
        for (std::int64_t k = 0; k < u; ++k)
            smallest[std::size_t(k)] =
                *std::min_element(groups[std::size_t(k)].begin(), groups[std::size_t(k)].end());
        number = ranks_by_position(smallest);
    }
    matrix<double>*ia_m, *ic_m;
    ia = index_value(long(u), 1, ia_m);
    ic = index_value(long(m), 1, ic_m);
    double zero_number = 0;
    std::vector<triplet<T>> t;
    for (std::int64_t k = 0; k < u; ++k) {
        const auto& grp = groups[std::size_t(k)];
        const std::int64_t at = number[std::size_t(k)];
        const auto [lo, hi] = std::minmax_element(grp.begin(), grp.end());
        ia_m->data()[at] = double((first || !sorted ? *lo : *hi) + 1);
        for (std::int64_t r : grp)
            ic_m->data()[r] = double(at + 1);
        // C's row: the row that made the group (the zero group's is all zero).
        const std::int64_t maker = grp.front();
        if (maker == empty_first)
            zero_number = double(at + 1);
        else
            for (std::int64_t q = s.begin(maker); q < s.end(maker); ++q)
                t.push_back({long(at), s.t.ir()[q], s.t.pr()[q]});
    }
    // The empty rows between the first and the last belong to the zero group.
    for (std::int64_t r = empty_first; r >= 0 && r <= empty_last; ++r)
        if (s.empty(r))
            ic_m->data()[r] = zero_number;
    c = new sparse_matrix<T>(t, long(u), long(n));
}

} // namespace zenvol::sets
