#pragma once
// The core of the element kernels: items (values that are not NaN) sorted by
// the class's key order, ties by item number, and cut into runs of one value.
// The sort runs on ordered words where the class has them, so it costs a
// vector sort instead of a map lookup per element.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "hwy/contrib/sort/vqsort.h"
#include "sets/orders.hpp"

namespace zenvol::sets {

struct value_runs {
    std::vector<std::int64_t> items;  // item numbers in key order
    std::vector<std::int64_t> starts; // where each run begins in items, then items.size()
    std::int64_t count() const { return std::int64_t(starts.size()) - 1; }
};

// Bytes and booleans: one counting pass instead of a sort.
template <class T, class ValueAt> void count_into_runs(std::int64_t n, ValueAt value_at, value_runs& r)
{
    std::vector<std::int64_t> seen(257, 0);
    for (std::int64_t i = 0; i < n; ++i)
        ++seen[order<T>::key(value_at(i)) + 1];
    std::vector<std::int64_t> at(257, 0);
    for (int k = 0; k < 256; ++k)
        at[k + 1] = at[k] + seen[k + 1];
    for (int k = 0; k < 256; ++k)
        if (seen[k + 1] > 0)
            r.starts.push_back(at[k]);
    r.starts.push_back(n);
    for (std::int64_t i = 0; i < n; ++i)
        r.items[at[order<T>::key(value_at(i))]++] = i;
}

// value_at(i) gives item i (0 <= i < n), never a NaN.
template <class T, class ValueAt> value_runs sort_into_runs(std::int64_t n, ValueAt value_at)
{
    using O = order<T>;
    value_runs r;
    r.items.resize(std::size_t(n));
    r.starts.reserve(16);
    if constexpr (O::key_bits == 8) {
        count_into_runs<T>(n, value_at, r);
        return r;
    } else if constexpr (O::key_bits > 0) {
        hwy::Sorter sorter;
        if (O::key_bits <= 32 && n < (std::int64_t(1) << 32)) {
            std::vector<std::uint64_t> w(static_cast<std::size_t>(n));
            for (std::int64_t i = 0; i < n; ++i)
                w[std::size_t(i)] = (O::key(value_at(i)) << 32) | std::uint64_t(i);
            sorter(w.data(), w.size(), hwy::SortAscending());
            for (std::int64_t i = 0; i < n; ++i) {
                r.items[std::size_t(i)] = std::int64_t(w[std::size_t(i)] & 0xffffffffu);
                if (i == 0 || (w[std::size_t(i)] >> 32) != (w[std::size_t(i - 1)] >> 32))
                    r.starts.push_back(i);
            }
        } else {
            std::vector<hwy::uint128_t> w(static_cast<std::size_t>(n));
            for (std::int64_t i = 0; i < n; ++i)
                w[std::size_t(i)] = hwy::uint128_t{std::uint64_t(i), O::key(value_at(i))};
            sorter(w.data(), w.size(), hwy::SortAscending());
            for (std::int64_t i = 0; i < n; ++i) {
                r.items[std::size_t(i)] = std::int64_t(w[std::size_t(i)].lo);
                if (i == 0 || w[std::size_t(i)].hi != w[std::size_t(i - 1)].hi)
                    r.starts.push_back(i);
            }
        }
    } else if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        struct keyed {
            unique_complex<F> k;
            std::int64_t i;
        };
        std::vector<keyed> w;
        w.reserve(std::size_t(n));
        for (std::int64_t i = 0; i < n; ++i)
            w.push_back({unique_complex<F>(value_at(i)), i});
        std::sort(w.begin(), w.end(), [](const keyed& a, const keyed& b) {
            return a.k < b.k || (a.k == b.k && a.i < b.i);
        });
        for (std::int64_t i = 0; i < n; ++i) {
            r.items[std::size_t(i)] = w[std::size_t(i)].i;
            if (i == 0 || !(w[std::size_t(i)].k == w[std::size_t(i - 1)].k))
                r.starts.push_back(i);
        }
    } else {
        for (std::int64_t i = 0; i < n; ++i)
            r.items[std::size_t(i)] = i;
        std::sort(r.items.begin(), r.items.end(), [&](std::int64_t a, std::int64_t b) {
            const int c = value_at(a).compare(value_at(b));
            return c < 0 || (c == 0 && a < b);
        });
        for (std::int64_t i = 0; i < n; ++i)
            if (i == 0 || value_at(r.items[std::size_t(i)]) != value_at(r.items[std::size_t(i - 1)]))
                r.starts.push_back(i);
    }
    r.starts.push_back(n);
    return r;
}

// The index outputs: a new double value of r-by-c.
inline W index_value(long r, long c, matrix<double>*& m)
{
    m = new matrix<double>(dim_vec{r, c}, uninitialized);
    return std::make_shared<zo_obj>(tc_double, m);
}

} // namespace zenvol::sets
