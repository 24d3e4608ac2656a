#pragma once
// unique without 'rows' for the dense classes and string: the template that
// unique_elements_*.cpp instantiate per class.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "frame/team.hpp"
#include "sets/bit_counts.hpp"
#include "sets/kernels.hpp"
#include "sets/runs.hpp"
#include "sets/teams.hpp"

namespace zenvol::sets {

// C alone, sorted, of integers that the vector sort takes as they are: the
// values sorted in scratch and each first of a run kept. Equal integers are
// the same bits, so this C is the one the runs give, without the word per
// element and the lists of positions that ia and ic need.
template <class T> bool unique_integers_sorted(const matrix<T>& a, matrix<T>& c)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) >= 2) {
        const std::size_t n = static_cast<std::size_t>(a.numel());
        frame::scratch<T> v(n);
        std::copy_n(a.data(), n, v.data());
        frame::key_sorter()(v.data(), n, true);
        std::size_t u = n > 0;
        for (std::size_t k = 1; k < n; ++k)
            u += v[k] != v[k - 1];
        const bool one_row = a.dims()[0] == 1;
        c = matrix<T>(one_row ? dim_vec{1, long(u)} : dim_vec{long(u), 1}, uninitialized);
        T* pc = c.data();
        if (n > 0)
            *pc++ = v[0];
        for (std::size_t k = 1; k < n; ++k)
            if (v[k] != v[k - 1])
                *pc++ = v[k];
        return true;
    } else {
        return false;
    }
}

// Sorted order: runs in key order, then every NaN in storage order. Stable
// order: each value where it first stands. C keeps the element met first
// (-0 or +0, one of complex values of equal magnitude and angle); ia the first
// or last position; ic the number of the element's value in C.
template <class T>
void unique_sorted_stable(const matrix<T>& a, matrix<T>& c, W& ia, W& ic, const bool& legacy, const bool& sorted,
                          const bool& first, std::int64_t nout)
{
    if (sorted && nout < 2 && unique_integers_sorted(a, c))
        return;
    using O = order<T>;
    const std::int64_t n = a.numel();
    const T* x = a.data();
    std::vector<std::int64_t> nan_pos, item_pos;
    if constexpr (O::has_nan) {
        std::int64_t k = 0;
        while (k < n && !O::is_nan(x[k]))
            ++k;
        if (k < n) {
            item_pos.reserve(std::size_t(n));
            for (std::int64_t p = 0; p < n; ++p)
                (O::is_nan(x[p]) ? nan_pos : item_pos).push_back(p);
        }
    }
    const bool any_nan = !nan_pos.empty();
    value_runs r;
    if (any_nan)
        sort_into_runs<T>(
            std::int64_t(item_pos.size()), [&](std::int64_t i) -> const T& { return x[item_pos[std::size_t(i)]]; }, r);
    else
        sort_into_runs<T>(n, [&](std::int64_t i) -> const T& { return x[i]; }, r);
    auto pos = [&](std::int64_t i) { return any_nan ? item_pos[std::size_t(i)] : i; };
    const std::int64_t g = r.count(), u = g + std::int64_t(nan_pos.size());

    const bool one_row = a.dims()[0] == 1;
    const dim_vec c_dims = one_row ? dim_vec{1, long(u)} : dim_vec{long(u), 1};
    if constexpr (std::is_trivially_copyable_v<T>)
        c = matrix<T>(c_dims, uninitialized);
    else
        c.resize(c_dims);
    const bool as_rows = legacy && one_row;
    // ia and ic are made only for the slots that read them.
    const bool want_ia = nout >= 2, want_ic = nout >= 3;
    matrix<double>*ia_m = nullptr, *ic_m = nullptr;
    if (want_ia)
        ia = index_value(as_rows ? 1 : long(u), as_rows ? long(u) : 1, ia_m);
    if (want_ic)
        ic = index_value(as_rows ? 1 : long(n), as_rows ? long(n) : 1, ic_m);
    double* pia = want_ia ? ia_m->data() : nullptr;
    double* pic = want_ic ? ic_m->data() : nullptr;
    T* pc = c.data();
    const std::int64_t* starts = r.starts.data();
    const std::int64_t* items = r.items.data();

    // The number of sorted value k in C: k + 1 in sorted order; in stable
    // order, stable[k].
    frame::scratch<double> stable;
    if (!sorted) {
        // Each value stands in C where its first place stands among the first
        // places of all values: one bit per place of A marks them, and the
        // marks below each 64 places are counted once, two bits per element
        // that the caches hold. A lookup per element of A in a list of every
        // value's number, which took its place, missed them from 1e6 values on.
        auto first_place = [&](std::int64_t k) { return k < g ? pos(items[starts[k]]) : nan_pos[std::size_t(k - g)]; };
        const std::size_t words = std::size_t(n) / 64 + 1;
        frame::scratch<std::uint64_t> marks(words);
        frame::scratch<std::int64_t> below(words);
        std::fill(marks.begin(), marks.end(), std::uint64_t(0));
        for (std::int64_t k = 0; k < u; ++k) {
            const std::int64_t p = first_place(k);
            marks[std::size_t(p / 64)] |= std::uint64_t(1) << (p % 64);
        }
        std::int64_t count = 0;
        for (std::size_t w = 0; w < words; ++w) {
            below[w] = count;
            count += std::int64_t(count_bits(marks[w]));
        }
        stable.resize(std::size_t(u));
        constexpr std::int64_t ahead = 32;
        for (std::int64_t k = 0; k < u; ++k) {
            if (k + ahead < u)
                __builtin_prefetch(&x[first_place(k + ahead)]);
            const std::int64_t p = first_place(k);
            const std::size_t w = std::size_t(p / 64);
            const std::int64_t at = below[w] + std::int64_t(count_bits(marks[w] & ((std::uint64_t(1) << (p % 64)) - 1)));
            stable[std::size_t(k)] = double(at + 1);
            pc[at] = x[p];
            if (pia)
                pia[at] = double(p + 1);
        }
    } else {
        // The element of each run a few runs ahead is fetched while this one
        // is copied: the runs' first items lie anywhere in A.
        // Texts stay on this thread: a text a helper copied would be freed into the helper's arena.
        constexpr std::int64_t ahead = 32;
        const int team = std::is_trivially_copyable_v<T> ? item_team(long(g)) : 1;
        frame::share_range(long(g), item_grain, team, [&](long from, long to) {
            for (std::int64_t k = from; k < to; ++k) {
                if (k + ahead < to)
                    __builtin_prefetch(&x[pos(items[starts[k + ahead]])]);
                const std::int64_t b = starts[k], e = starts[k + 1];
                pc[k] = x[pos(items[b])];
                if (pia)
                    pia[k] = double(pos(items[first ? b : e - 1]) + 1);
            }
        });
        for (std::size_t j = 0; j < nan_pos.size(); ++j) {
            pc[g + std::int64_t(j)] = x[nan_pos[j]];
            if (pia)
                pia[g + std::int64_t(j)] = double(nan_pos[j] + 1);
        }
    }
    if (!want_ic)
        return;
    // ic: a share of the sorted items per thread, each writing where its items stand.
    const double* number = sorted ? nullptr : stable.data();
    share_items(long(starts[g]), [&](long from, long to) {
        std::int64_t k = std::upper_bound(starts, starts + g + 1, std::int64_t(from)) - starts - 1;
        for (std::int64_t t = from; t < to; ++t) {
            while (starts[k + 1] <= t)
                ++k;
            pic[pos(items[t])] = number ? number[k] : double(k + 1);
        }
    });
    for (std::size_t j = 0; j < nan_pos.size(); ++j)
        pic[nan_pos[j]] = number ? number[g + std::int64_t(j)] : double(g + std::int64_t(j) + 1);
    if constexpr (is_complex_v<T>)
        if (!sorted)
            number_sign_twins<typename T::value_type>(
                g, [&](std::int64_t k) { return x[pos(items[starts[k]])]; }, [&](std::int64_t k) { return number[k]; },
                [&](std::int64_t k, auto f) {
                    for (std::int64_t t = starts[k]; t < starts[k + 1]; ++t)
                        f(x[pos(items[t])], pos(items[t]));
                },
                pic);
}

} // namespace zenvol::sets
