#pragma once
// The core of the element kernels: items (values that are not NaN) sorted by
// the class's key order, ties by item number, and cut into runs of one value.
// The sort runs on ordered words where the class has them, so it costs a
// vector sort instead of a map lookup per element.
#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

#include "frame/key_sort.hpp"
#include "frame/team.hpp"
#include "frame/scratch.hpp"
#include "sets/orders.hpp"
#include "sets/teams.hpp"

namespace zenvol::sets {

// items and starts come from the frame's scratch pool: a long list finds its
// pages from the last call instead of faulting in fresh ones.
struct value_runs {
    frame::scratch<std::int64_t> items;  // item numbers in key order
    frame::scratch<std::int64_t> starts; // where each run begins in items, then the item count
    std::int64_t runs = 0;
    std::int64_t count() const { return runs; }
    // No item at all: no run.
    void none()
    {
        starts.resize(1);
        starts[0] = 0;
        runs = 0;
    }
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
            r.starts[std::size_t(r.runs++)] = at[k];
    r.starts[std::size_t(r.runs)] = n;
    for (std::int64_t i = 0; i < n; ++i)
        r.items[std::size_t(at[order<T>::key(value_at(i))]++)] = i;
}

// The items of sorted words and where their runs start: word_item(t) is the
// item of word t, same_key(t) whether word t has the key of word t - 1. The
// starts are counted per piece first, so that each piece writes its own at
// the runs the pieces before it hold.
template <class Item, class Same> void runs_of_words(std::int64_t n, value_runs& r, Item word_item, Same same_key)
{
    share_items(long(n), [&](long from, long to) {
        for (long t = from; t < to; ++t)
            r.items[std::size_t(t)] = word_item(t);
    });
    std::int64_t* starts = r.starts.data();
    const item_pieces pieces{long(n)};
    frame::scratch<std::int64_t> before(std::size_t(pieces.pieces()) + 1);
    std::fill(before.begin(), before.end(), std::int64_t(0));
    if (pieces.pieces() > 1)
        pieces.run([&](long k, long from, long to) {
            std::int64_t runs = 0;
            for (long t = from; t < to; ++t)
                runs += t == 0 || !same_key(t);
            before[std::size_t(k) + 1] = runs;
        });
    for (long k = 1; k <= pieces.pieces(); ++k)
        before[std::size_t(k)] += before[std::size_t(k) - 1];
    pieces.run([&](long k, long from, long to) {
        // Only a run's first word writes (a store to a slot of its own
        // otherwise, not a branch): the starts of the next piece's runs
        // follow this piece's.
        std::int64_t runs = before[std::size_t(k)], idle;
        for (long t = from; t < to; ++t) {
            const bool first = t == 0 || !same_key(t);
            *(first ? starts + runs : &idle) = t;
            runs += first;
        }
        if (pieces.pieces() == 1)
            before[1] = runs;
    });
    r.runs = before[std::size_t(pieces.pieces())];
    starts[r.runs] = n;
}

// value_at(i) gives item i (0 <= i < n), never a NaN.
template <class T, class ValueAt> void sort_into_runs(std::int64_t n, ValueAt value_at, value_runs& r)
{
    using O = order<T>;
    r.items.resize(std::size_t(n));
    r.starts.resize(std::size_t(n) + 1);
    r.runs = 0;
    if constexpr (O::key_bits == 8) {
        count_into_runs<T>(n, value_at, r);
        return;
    } else if constexpr (O::key_bits > 0) {
        frame::key_sorter sorter;
        if (O::key_bits <= 32 && n < (std::int64_t(1) << 32)) {
            frame::scratch<std::uint64_t> w(static_cast<std::size_t>(n));
            std::uint64_t* pw = w.data();
            share_items(long(n), [&](long from, long to) {
                for (long i = from; i < to; ++i)
                    pw[i] = (O::key(value_at(i)) << 32) | std::uint64_t(i);
            });
            sorter(pw, w.size());
            runs_of_words(
                n, r, [&](long t) { return std::int64_t(pw[t] & 0xffffffffu); },
                [&](long t) { return (pw[t] >> 32) == (pw[t - 1] >> 32); });
        } else {
            frame::scratch<frame::wide_key> w(static_cast<std::size_t>(n));
            frame::wide_key* pw = w.data();
            share_items(long(n), [&](long from, long to) {
                for (long i = from; i < to; ++i)
                    pw[i] = frame::wide_key{std::uint64_t(i), O::key(value_at(i))};
            });
            sorter(pw, w.size());
            runs_of_words(
                n, r, [&](long t) { return std::int64_t(pw[t].lo); }, [&](long t) { return pw[t].hi == pw[t - 1].hi; });
        }
        return;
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
        runs_of_words(
            n, r, [&](long t) { return w[std::size_t(t)].i; },
            [&](long t) { return w[std::size_t(t)].k == w[std::size_t(t - 1)].k; });
    } else {
        std::int64_t* items = r.items.data();
        for (std::int64_t i = 0; i < n; ++i)
            items[i] = i;
        std::sort(items, items + n, [&](std::int64_t a, std::int64_t b) {
            const int c = value_at(a).compare(value_at(b));
            return c < 0 || (c == 0 && a < b);
        });
        std::int64_t runs = 0;
        for (std::int64_t i = 0; i < n; ++i)
            if (i == 0 || value_at(items[i]) != value_at(items[i - 1]))
                r.starts[std::size_t(runs++)] = i;
        r.runs = runs;
        r.starts[std::size_t(runs)] = n;
    }
}

// Stable order gives an element the number of the last value of C that
// equals it part by part (-0 equal to +0). Complex values that differ only in
// the sign of a zero part can be apart in the key order (-1+0i at the angle
// pi, -1-0i at -pi; 0+0i, -0+0i and -0-0i at 0, pi and -pi): their elements
// then take the number of whichever of them comes later in C. Every other
// element keeps the number of its own run. lead(k) is the value of run k,
// number(k) its number in C, and each(k, f) calls f(value, place in ic) for
// the elements of run k that ic holds.
template <class F, class Lead, class Number, class Each>
void number_sign_twins(std::int64_t g, Lead lead, Number number, Each each, double* ic)
{
    using Z = std::complex<F>;
    using K = unique_complex<F>;
    // Only a zero imaginary part beside a real part that is not positive
    // moves the angle when a sign flips (pi and -pi; atan2 of ±0 over +0 is ±0).
    std::vector<std::int64_t> sided;
    for (std::int64_t k = 0; k < g; ++k) {
        const Z v = lead(k);
        if (v.imag() == 0 && !(v.real() > 0))
            sided.push_back(k);
    }
    if (sided.empty())
        return;
    std::sort(sided.begin(), sided.end(), [&](std::int64_t a, std::int64_t b) { return number(a) < number(b); });
    auto run_of = [&](const Z& z) -> std::int64_t {
        const K key(z);
        std::int64_t lo = 0, hi = g;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (K(lead(mid)) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < g && !(key < K(lead(lo))) ? lo : -1;
    };
    for (const std::int64_t k : sided) {
        const Z v = lead(k);
        const Z flips[3] = {{v.real(), -v.imag()}, {-v.real(), v.imag()}, {-v.real(), -v.imag()}};
        std::int64_t runs[4] = {k};
        int n = 1;
        for (int f = 0; f < (v.real() == 0 ? 3 : 1); ++f) {
            const std::int64_t r = run_of(flips[f]);
            if (r >= 0 && std::find(runs, runs + n, r) == runs + n)
                runs[n++] = r;
        }
        // Without a twin in C the run's own number stands; with one, the
        // runs are numbered again in C order, so the later value wins.
        if (n == 1)
            continue;
        const double at = number(k);
        for (int j = 0; j < n; ++j)
            each(runs[j], [&](const Z& x, std::int64_t p) {
                if (x.real() == v.real() && x.imag() == v.imag())
                    ic[p] = at;
            });
    }
}

// The index outputs: a new double value of r-by-c.
inline W index_value(long r, long c, matrix<double>*& m)
{
    m = new matrix<double>(dim_vec{r, c}, uninitialized);
    return std::make_shared<zo_obj>(tc_double, m);
}

} // namespace zenvol::sets
