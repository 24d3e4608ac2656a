#pragma once
// unique with 'rows' for the dense classes and string: the row permutation
// is refined column by column, each range of still-equal rows sorted by its
// next column, until every row is settled in a group of equal rows.
#include <deque>

#include "sets/kernels.hpp"
#include "sets/runs.hpp"

namespace zenvol::sets {

// Row keys of one column in the order of the range sort: the class's key
// order; NaN keys after every number and among themselves by row; complex
// keys of equal magnitude and angle by real, then imaginary part (signed
// zero parts as +0, so that equal keys stay side by side); every tie
// by row, so that equal rows end in ascending row order.
template <class T> struct row_keys {
    const T* col; // the column's elements
    bool less(std::int64_t ra, std::int64_t rb) const
    {
        const T& a = col[ra];
        const T& b = col[rb];
        if constexpr (std::is_same_v<T, std::string>) {
            const int c = a.compare(b);
            return c < 0 || (c == 0 && ra < rb);
        } else {
            const bool na = order<T>::is_nan(a), nb = order<T>::is_nan(b);
            if (na || nb)
                return na == nb ? ra < rb : nb;
            using F = typename T::value_type;
            const auto ka = unique_complex<F>::of_parts(a), kb = unique_complex<F>::of_parts(b);
            if (ka < kb)
                return true;
            if (kb < ka)
                return false;
            if (a.real() != b.real())
                return a.real() < b.real();
            if (a.imag() != b.imag())
                return a.imag() < b.imag();
            return ra < rb;
        }
    }
};

template <class T>
void unique_rows(const matrix<T>& a, matrix<T>& c, W& ia, W& ic, bool sorted, bool first, std::int64_t nout)
{
    using O = order<T>;
    const std::int64_t m = a.dims()[0], n = a.dims()[1];
    const T* x = a.data();
    std::vector<std::int64_t> perm(static_cast<std::size_t>(m));
    for (std::int64_t i = 0; i < m; ++i)
        perm[std::size_t(i)] = i;
    // A group of equal rows begins at each marked place of the permutation.
    std::vector<std::uint8_t> group_start(static_cast<std::size_t>(m + 1), 0);
    group_start[std::size_t(m)] = 1;

    struct range {
        std::int64_t b, e, col;
    };
    std::deque<range> work{{0, m, 0}};
    frame::scratch<frame::wide_key> w;
    frame::scratch<std::uint64_t> keys;
    frame::key_sorter sorter;
    while (!work.empty()) {
        const range rg = work.front();
        work.pop_front();
        const T* col = x + rg.col * m;
        std::int64_t* p = perm.data() + rg.b;
        const std::int64_t len = rg.e - rg.b;
        // Sort the range by the column; same(i, j) tells equal keys at places i and j.
        if constexpr (O::key_bits > 0 && !is_complex_v<T>) {
            w.resize(std::size_t(len));
            for (std::int64_t i = 0; i < len; ++i)
                w[std::size_t(i)] = frame::wide_key{std::uint64_t(p[i]), O::key(col[p[i]])};
            sorter(w.data(), w.size());
            keys.resize(std::size_t(len));
            for (std::int64_t i = 0; i < len; ++i) {
                p[i] = std::int64_t(w[std::size_t(i)].lo);
                keys[std::size_t(i)] = w[std::size_t(i)].hi;
            }
        } else {
            const row_keys<T> rk{col};
            std::sort(p, p + len, [&](std::int64_t ra, std::int64_t rb) { return rk.less(ra, rb); });
        }
        auto same = [&](std::int64_t i, std::int64_t j) {
            if constexpr (O::key_bits > 0 && !is_complex_v<T>)
                return keys[std::size_t(i)] == keys[std::size_t(j)] && !(O::has_nan && keys[std::size_t(i)] == ~std::uint64_t(0));
            else
                return !O::is_nan(col[p[i]]) && O::same_element(col[p[i]], col[p[j]]);
        };
        for (std::int64_t s = 0; s < len;) {
            std::int64_t t = s + 1;
            while (t < len && same(t - 1, t))
                ++t;
            if (t - s == 1 || rg.col == n - 1)
                group_start[std::size_t(rg.b + s)] = 1;
            else
                work.push_back({rg.b + s, rg.b + t, rg.col + 1});
            s = t;
        }
    }

    // The groups in permutation order, each with its representative.
    std::vector<std::int64_t> bounds;
    for (std::int64_t i = 0; i <= m; ++i)
        if (group_start[std::size_t(i)])
            bounds.push_back(i);
    const std::int64_t u = std::int64_t(bounds.size()) - 1;
    std::vector<std::int64_t> chosen(static_cast<std::size_t>(u)); // row of A standing for each group, in C order
    std::vector<std::int64_t> number;                 // group number (1-based, C order) of each row
    if (nout >= 3)
        number.resize(std::size_t(m));
    if (sorted) {
        for (std::int64_t k = 0; k < u; ++k) {
            const std::int64_t b = bounds[std::size_t(k)], e = bounds[std::size_t(k + 1)];
            chosen[std::size_t(k)] = perm[std::size_t(first ? b : e - 1)];
            if (nout >= 3)
                for (std::int64_t i = b; i < e; ++i)
                    number[std::size_t(perm[std::size_t(i)])] = k + 1;
        }
    } else {
        // The first row of each group, in row order.
        std::vector<std::int64_t> group_of(static_cast<std::size_t>(m));
        for (std::int64_t k = 0; k < u; ++k)
            for (std::int64_t i = bounds[std::size_t(k)]; i < bounds[std::size_t(k + 1)]; ++i)
                group_of[std::size_t(perm[std::size_t(i)])] = k;
        std::vector<std::int64_t> rank(static_cast<std::size_t>(u), 0);
        std::int64_t next = 0;
        for (std::int64_t r = 0; r < m; ++r) {
            std::int64_t& k = rank[std::size_t(group_of[std::size_t(r)])];
            if (k == 0) {
                k = ++next;
                chosen[std::size_t(next - 1)] = r;
            }
            if (nout >= 3)
                number[std::size_t(r)] = k;
        }
    }
    c.resize(dim_vec{long(u), long(n)});
    for (std::int64_t j = 0; j < n; ++j)
        for (std::int64_t k = 0; k < u; ++k)
            c.data()[j * u + k] = x[j * m + chosen[std::size_t(k)]];
    matrix<double>* im;
    if (nout >= 2) {
        ia = index_value(long(u), 1, im);
        for (std::int64_t k = 0; k < u; ++k)
            im->data()[k] = double(chosen[std::size_t(k)] + 1);
    }
    if (nout >= 3) {
        ic = index_value(long(m), 1, im);
        for (std::int64_t r = 0; r < m; ++r)
            im->data()[r] = double(number[std::size_t(r)]);
    }
}

} // namespace zenvol::sets
