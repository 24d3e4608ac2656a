#pragma once
// The slice sorter: orders one gathered slice with its variant's element
// order. Without the index the values are sorted in place (equal values that
// differ, such as -0 and +0, in any order); with it the values stay and the
// positions receive the stable permutation, equal values in increasing
// position in both directions.
//
// Long slices are sorted through keys: every element maps to an unsigned word
// whose integer order is the element order, the position rides in the low
// bits, and a vectorised sort of the words gives exactly the stable result.
// Short slices, and the reference the tests compare against, sort by
// comparisons as the order is written.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

#include "frame/loops.hpp"
#include "frame/team.hpp"
#include "frame/scratch.hpp"
#include "sort/key_sort.hpp"
#include "sort/orders.hpp"

namespace zenvol::sorting {

// Below this many elements comparisons beat mapping to keys.
inline constexpr long keyed_floor = 48;

// Buffers one thread reuses from slice to slice; their blocks come from the
// frame's scratch pool, so a long slice finds its pages from the last call.
struct slice_scratch {
    key_sorter sorter;
    frame::scratch<std::uint64_t> words;
    frame::scratch<wide_key> wide;
    frame::scratch<std::int64_t> order;
};

// ---- by comparisons -----------------------------------------------------------------

template <class T, missing P, method M>
void sort_slice_plain(T* values, long n, std::int64_t* positions, bool ascending, bool want_index)
{
    // Descending is the ascending order read backwards: with the index, equal
    // values still come in increasing position.
    const sort_less<T, P, M> less;
    if (!want_index) {
        std::sort(values, values + n, [&](const T& a, const T& b) { return ascending ? less(a, b) : less(b, a); });
        return;
    }
    std::iota(positions, positions + n, std::int64_t(0));
    std::stable_sort(positions, positions + n, [&](std::int64_t a, std::int64_t b) {
        return ascending ? less(values[a], values[b]) : less(values[b], values[a]);
    });
}

// ---- through keys --------------------------------------------------------------------

// The words of a slice of n keys: (key << 32) | position where the key and
// the position fit 32 bits each, else (key, position) pairs. fill(w, n,
// word) writes word(i) at w[i] for every i, on the team the length pays for.
template <class W, class Word> void fill_words(W* w, long n, Word word)
{
    frame::share_pass(n, [&](long from, long to) {
        for (long i = from; i < to; ++i)
            w[i] = word(i);
    });
}

// Sorts the words of the n keys key(i) (unsigned, at most KeyBits bits,
// complemented when descending), ties by position, then hands each sorted
// place t to take(t, key, position) on the team the length pays for. Where
// `room` (n words, unwritten) is given, the one-word keys are sorted there
// instead of in scratch: take(t, ...) may then overwrite word t.
template <int KeyBits, class Key, class Take>
void sort_keyed_positions(long n, bool ascending, slice_scratch& s, Key key, Take take, std::uint64_t* room = nullptr)
{
    constexpr std::uint64_t mask = KeyBits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << KeyBits) - 1;
    auto k = [&](long i) { return ascending ? std::uint64_t(key(i)) : ~std::uint64_t(key(i)) & mask; };
    if (KeyBits <= 32 && n <= (long(1) << 32)) {
        if (!room)
            s.words.resize(static_cast<std::size_t>(n));
        std::uint64_t* w = room ? room : s.words.data();
        fill_words(w, n, [&](long i) { return (k(i) << 32) | std::uint64_t(i); });
        s.sorter(w, static_cast<std::size_t>(n));
        frame::share_pass(n, [&](long from, long to) {
            for (long t = from; t < to; ++t)
                take(t, w[t] >> 32, static_cast<std::int64_t>(w[t] & 0xffffffffu));
        });
    } else {
        s.wide.resize(static_cast<std::size_t>(n));
        wide_key* w = s.wide.data();
        fill_words(w, n, [&](long i) { return wide_key{std::uint64_t(i), k(i)}; });
        s.sorter(w, static_cast<std::size_t>(n));
        frame::share_pass(n, [&](long from, long to) {
            for (long t = from; t < to; ++t)
                take(t, w[t].hi, static_cast<std::int64_t>(w[t].lo));
        });
    }
}

// Positions 0..n-1 ordered by key(i), an unsigned word of at most KeyBits
// bits, ties by position; descending complements the keys.
template <int KeyBits, class Key>
void positions_by_key(long n, std::int64_t* positions, bool ascending, slice_scratch& s, Key key)
{
    sort_keyed_positions<KeyBits>(n, ascending, s, key,
                                  [&](long t, std::uint64_t, std::int64_t position) { positions[t] = position; });
}

// Stable counting sort of positions by a byte key.
template <class Key> void positions_by_byte(long n, std::int64_t* positions, bool ascending, Key key)
{
    std::array<long, 257> start{};
    auto k = [&](long i) { return ascending ? unsigned(key(i)) : 255u - unsigned(key(i)); };
    for (long i = 0; i < n; ++i)
        ++start[k(i) + 1];
    for (int b = 0; b < 256; ++b)
        start[b + 1] += start[b];
    for (long i = 0; i < n; ++i)
        positions[start[k(i)]++] = i;
}

// Values of one byte each, sorted in place by counting: each byte value is
// written as often as it occurs, the byte values in the order of their keys.
template <class T, class Key> void bytes_by_count(T* values, long n, bool ascending, Key key)
{
    std::array<long, 256> count{};
    for (long i = 0; i < n; ++i)
        ++count[static_cast<unsigned char>(values[i])];
    std::array<unsigned char, 256> by_key;
    for (int b = 0; b < 256; ++b)
        by_key[b] = static_cast<unsigned char>(b);
    std::stable_sort(by_key.begin(), by_key.end(), [&](unsigned char a, unsigned char b) {
        T x, y;
        std::memcpy(&x, &a, 1);
        std::memcpy(&y, &b, 1);
        return ascending ? key(x) < key(y) : key(y) < key(x);
    });
    long at = 0;
    for (unsigned char b : by_key) {
        T v;
        std::memcpy(&v, &b, 1);
        std::fill_n(values + at, count[b], v);
        at += count[b];
    }
}

// Reorders values by a permutation computed into s.order.
template <class T> void apply_order(T* values, long n, slice_scratch& s)
{
    std::vector<T> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        sorted.push_back(std::move(values[s.order[static_cast<std::size_t>(i)]]));
    std::move(sorted.begin(), sorted.end(), values);
}

// The bit pattern of a number as an unsigned integer of its width.
template <class T> std::uint64_t raw_bits(T x)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                                    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
    U u;
    std::memcpy(&u, &x, sizeof(T));
    return u;
}

// Whether every one of values[0, n) is finite (no NaN, no infinity), and
// how many are -0; where `copy` is given, the values are copied there in
// the same read.
template <class F> bool all_finite(const F* values, long n, std::size_t& negative_zeros, F* copy = nullptr)
{
    using U = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    constexpr U exponent = sizeof(F) == 8 ? U(0x7ff0000000000000u) : U(0x7f800000u);
    constexpr U sign = U(1) << (8 * sizeof(F) - 1);
    U infinite = 0;
    std::size_t zeros = 0;
    frame::run_widest([&]() __attribute__((always_inline)) {
        // Locals: a store through `copy` could otherwise change what the captures point to.
        const F* v = values;
        F* c = copy;
        const long end = n;
        U seen = 0;
        U negative = 0;
        if (c) {
#pragma omp simd reduction(| : seen) reduction(+ : negative)
            for (long i = 0; i < end; ++i) {
                c[i] = v[i];
                const U u = std::bit_cast<U>(v[i]);
                seen |= U((u & exponent) == exponent);
                negative += U(u == sign);
            }
        } else {
#pragma omp simd reduction(| : seen) reduction(+ : negative)
            for (long i = 0; i < end; ++i) {
                const U u = std::bit_cast<U>(v[i]);
                seen |= U((u & exponent) == exponent);
                negative += U(u == sign);
            }
        }
        infinite = seen;
        zeros = negative;
    });
    negative_zeros = zeros;
    return infinite == 0;
}

// Unsigned word of a string's first eight bytes, big-endian, zero padded:
// its order is the byte order of the strings up to their ninth byte.
inline std::uint64_t string_prefix(const std::string& t)
{
    unsigned char b[8] = {};
    std::memcpy(b, t.data(), std::min<std::size_t>(8, t.size()));
    std::uint64_t k = 0;
    for (unsigned char c : b)
        k = (k << 8) | c;
    return k;
}

struct wide_less {
    bool operator()(const wide_key& x, const wide_key& y) const { return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo; }
};

// A run of positions in increasing order, put in the strings' byte order (stable).
void sort_run_by_text(std::int64_t* run, long len, const std::string* values, bool ascending);

// Runs of positions whose first key ties, put in order by a second test.
template <class SameFirst, class Resolve>
void resolve_runs(std::int64_t* positions, long n, SameFirst same_first, Resolve resolve)
{
    for (long a = 0; a < n;) {
        long b = a + 1;
        while (b < n && same_first(a, b))
            ++b;
        if (b - a > 1)
            resolve(positions + a, b - a);
        a = b;
    }
}

// Positions ordered by a 64-bit first key (ties by position), then every run
// of equal first keys handed to resolve(run, length).
template <class Key, class Resolve>
void positions_by_wide_key(long n, std::int64_t* positions, bool ascending, slice_scratch& s, Key key, Resolve resolve)
{
    s.wide.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const std::uint64_t k = key(i);
        s.wide[i] = wide_key{std::uint64_t(i), ascending ? k : ~k};
    }
    s.sorter(s.wide.data(), static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        positions[i] = static_cast<std::int64_t>(s.wide[i].lo);
    resolve_runs(
        positions, n, [&](long a, long b) { return s.wide[a].hi == s.wide[b].hi; }, resolve);
}

// Sorts through a permutation: into positions when the index is wanted,
// else into scratch, and the values are then put in that order.
template <class T, class SortPositions>
void through_positions(T* values, long n, std::int64_t* positions, bool want_index, slice_scratch& s,
                       SortPositions sort_positions)
{
    if (want_index) {
        sort_positions(positions);
        return;
    }
    s.order.resize(static_cast<std::size_t>(n));
    sort_positions(s.order.data());
    apply_order(values, n, s);
}

// Floating values some of which are NaN or infinite, without the index:
// the NaNs apart at their end, the numbers by the native sort.
template <missing P, class T> void sort_with_missing(T* values, long n, bool ascending, slice_scratch& s)
{
    const bool nan_first = ascending == (P == missing::low);
    T* mid = std::partition(values, values + n, [&](T x) { return (x != x) == nan_first; });
    // The NaNs by their bit patterns, so that the arrangement is the one
    // order_without_index gives (runs sorted apart merge to it).
    T* nan_lo = nan_first ? values : mid;
    std::sort(nan_lo, nan_lo + (nan_first ? mid - values : values + n - mid),
              [](T x, T y) { return raw_bits(x) < raw_bits(y); });
    T* lo = nan_first ? mid : values;
    const long m = nan_first ? values + n - mid : mid - values;
    // The numbers through their ordered bit patterns, one to one, so -0 and
    // +0 (free to come either way) keep their signs. Each pattern is written
    // in its number's own slot: no scratch.
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    frame::share_pass(m, [&](long from, long to) {
        for (long i = from; i < to; ++i) {
            const U u = static_cast<U>(signed_order_bits(lo[i]));
            std::memcpy(lo + i, &u, sizeof u);
        }
    });
    s.sorter(reinterpret_cast<U*>(lo), static_cast<std::size_t>(m), ascending);
    frame::share_pass(m, [&](long from, long to) {
        for (long i = from; i < to; ++i) {
            U u;
            std::memcpy(&u, lo + i, sizeof u);
            lo[i] = from_signed_order_bits<T>(u);
        }
    });
}

template <class T, missing P, method M>
void sort_slice_keyed(T* values, long n, std::int64_t* positions, bool ascending, bool want_index, slice_scratch& s)
{
    if constexpr (sizeof(T) == 1 && !std::is_same_v<T, bool>) {
        using I = std::conditional_t<std::is_same_v<T, char>, int8, T>;
        auto key = [](T x) { return std::uint8_t(integer_key<M>(static_cast<I>(x))); };
        if (want_index)
            positions_by_byte(n, positions, ascending, [&](long i) { return key(values[i]); });
        else
            bytes_by_count(values, n, ascending, key);
    } else if constexpr (is_signed_int_v<T> || is_unsigned_int_v<T> || is_floating_v<T>) {
        constexpr int bits = 8 * sizeof(T);
        auto key = [](T x) {
            if constexpr (is_floating_v<T>)
                return float_key<P, M>(x);
            else
                return integer_key<M>(x);
        };
        if (want_index) {
            positions_by_key<bits>(n, positions, ascending, s, [&](long i) { return key(values[i]); });
        } else if constexpr (M != method::magnitude && !is_floating_v<T>) {
            s.sorter(values, static_cast<std::size_t>(n), ascending);
        } else if constexpr (M != method::magnitude) {
            if (std::size_t negative_zeros; all_finite(values, n, negative_zeros))
                s.sorter.sort_finite(values, static_cast<std::size_t>(n), ascending, negative_zeros);
            else
                sort_with_missing<P>(values, n, ascending, s);
        } else {
            // Key and bit pattern together: equal magnitudes keep their own signs.
            using U = std::conditional_t<bits == 64, std::uint64_t, std::uint32_t>;
            auto k = [&](T x) { return ascending ? std::uint64_t(key(x)) : std::uint64_t(U(~key(x))); };
            auto raw = [](T x) {
                U u = 0;
                std::memcpy(&u, &x, sizeof(T));
                return std::uint64_t(u);
            };
            auto back = [](std::uint64_t u) {
                T x;
                const U w = static_cast<U>(u);
                std::memcpy(&x, &w, sizeof(T));
                return x;
            };
            if constexpr (bits <= 32) {
                s.words.resize(static_cast<std::size_t>(n));
                for (long i = 0; i < n; ++i)
                    s.words[i] = (k(values[i]) << 32) | raw(values[i]);
                s.sorter(s.words.data(), static_cast<std::size_t>(n));
                for (long i = 0; i < n; ++i)
                    values[i] = back(s.words[i] & 0xffffffffu);
            } else {
                s.wide.resize(static_cast<std::size_t>(n));
                for (long i = 0; i < n; ++i)
                    s.wide[i] = wide_key{raw(values[i]), k(values[i])};
                s.sorter(s.wide.data(), static_cast<std::size_t>(n));
                for (long i = 0; i < n; ++i)
                    values[i] = back(s.wide[i].lo);
            }
        }
    } else if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        // First key: modulus (or real part); second: angle, |angle| (or
        // imaginary part); a missing element has the group's extreme first
        // key and one second key, so missing elements tie.
        auto keys = [](const T& v, std::uint64_t& k1, std::uint64_t& k2) {
            using K = key_of_float<F>;
            constexpr std::uint64_t top = ~K(0);
            if constexpr (M == method::real) {
                if (v.real() != v.real() || v.imag() != v.imag()) {
                    k1 = P == missing::low ? 0 : top;
                    k2 = 0;
                    return;
                }
                k1 = ordered_bits(v.real());
                k2 = ordered_bits(v.imag());
            } else {
                const F r = std::hypot(v.real(), v.imag());
                if (r != r) {
                    k1 = P == missing::low ? 0 : top;
                    k2 = 0;
                    return;
                }
                k1 = ordered_bits(r);
                F a = std::atan2(v.imag(), v.real());
                if constexpr (M == method::magnitude)
                    a = std::fabs(a);
                k2 = float_key<P, method::real>(a);
            }
        };
        through_positions(values, n, positions, want_index, s, [&](std::int64_t* pos) {
            if constexpr (sizeof(F) == 4) {
                positions_by_key<64>(n, pos, ascending, s, [&](long i) {
                    std::uint64_t k1, k2;
                    keys(values[i], k1, k2);
                    return (k1 << 32) | k2;
                });
            } else {
                // The modulus key beside the position; ties of it are then put
                // in order by the second key.
                auto first = [&](long i) {
                    std::uint64_t k1, k2;
                    keys(values[i], k1, k2);
                    return k1;
                };
                positions_by_wide_key(n, pos, ascending, s, first, [&](std::int64_t* run, long len) {
                    std::vector<wide_key> second(static_cast<std::size_t>(len));
                    for (long t = 0; t < len; ++t) {
                        std::uint64_t k1, k2;
                        keys(values[run[t]], k1, k2);
                        second[t] = wide_key{std::uint64_t(run[t]), ascending ? k2 : ~k2};
                    }
                    std::sort(second.begin(), second.end(), wide_less{});
                    for (long t = 0; t < len; ++t)
                        run[t] = static_cast<std::int64_t>(second[t].lo);
                });
            }
        });
    } else if constexpr (std::is_same_v<T, std::string>) {
        // Strings that share eight bytes (or are shorter) compared in full;
        // each run is in position order already, and the sort keeps it.
        through_positions(values, n, positions, want_index, s, [&](std::int64_t* pos) {
            positions_by_wide_key(
                n, pos, ascending, s, [&](long i) { return string_prefix(values[i]); },
                [&](std::int64_t* run, long len) { sort_run_by_text(run, len, values, ascending); });
        });
    } else {
        sort_slice_plain<T, P, M>(values, n, positions, ascending, want_index);
    }
}

// The arrangement that the keyed sorters give a long slice of numbers
// without the index, as a strict total order on bit patterns: the element
// order, then (where it holds values equal that differ) the signed order of
// floats, or the bit patterns ascending. Runs sorted apart and merged with it
// come out exactly as the slice sorted whole.
template <class T, missing P, method M> struct order_without_index {
    bool ascending;
    bool operator()(T a, T b) const
    {
        if constexpr (is_floating_v<T> && M != method::magnitude) {
            const bool na = a != a, nb = b != b;
            if (na || nb) {
                const bool nan_first = ascending == (P == missing::low);
                if (na && nb)
                    return raw_bits(a) < raw_bits(b);
                return na == nan_first;
            }
            return ascending ? signed_order_bits(a) < signed_order_bits(b)
                             : signed_order_bits(b) < signed_order_bits(a);
        } else if constexpr (is_floating_v<T> || M == method::magnitude) {
            std::uint64_t ka, kb;
            if constexpr (is_floating_v<T>) {
                ka = float_key<P, M>(a);
                kb = float_key<P, M>(b);
            } else {
                using I = std::conditional_t<std::is_same_v<T, char>, int8, T>;
                ka = integer_key<M>(static_cast<I>(a));
                kb = integer_key<M>(static_cast<I>(b));
            }
            if (ka != kb)
                return ascending ? ka < kb : kb < ka;
            return raw_bits(a) < raw_bits(b);
        } else {
            return ascending ? a < b : b < a;
        }
    }
};

// B and I of a contiguous slice of integers or floats read straight from the
// sorted words, in one pass on the team: where a key stands for one value
// only, the value is the key turned back, so B needs no gather from A (a
// random read per element of a long slice); A is read only for the keys that
// several values share (zeros and NaNs of floats, magnitudes). False for the
// classes and lengths that go through positions.
template <class T, missing P, method M>
bool sort_slice_to_outputs(const T* src, long n, T* dst, double* idx, bool ascending, slice_scratch& s)
{
    if constexpr ((is_signed_int_v<T> || is_unsigned_int_v<T> || is_floating_v<T>) && sizeof(T) > 1) {
        if (n < keyed_floor)
            return false;
        constexpr int bits = 8 * sizeof(T);
        constexpr std::uint64_t mask = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
        auto key = [&](long i) -> std::uint64_t {
            if constexpr (is_floating_v<T>)
                return float_key<P, M>(src[i]);
            else
                return integer_key<M>(src[i]);
        };
        auto take = [&](long t, std::uint64_t word_key, std::int64_t p) {
            const std::uint64_t k = ascending ? word_key : ~word_key & mask;
            idx[t] = static_cast<double>(p + 1);
            if constexpr (M == method::magnitude) {
                dst[t] = src[p];
            } else if constexpr (is_floating_v<T>) {
                using K = key_of_float<T>;
                const K kk = static_cast<K>(k);
                dst[t] = kk == 0 || kk == K(~K(0)) || kk == ordered_bits(T(0)) ? src[p] : from_signed_order_bits<T>(kk);
            } else if constexpr (is_signed_int_v<T>) {
                using U = std::make_unsigned_t<T>;
                dst[t] = static_cast<T>(static_cast<U>(static_cast<U>(k) ^ (U(1) << (bits - 1))));
            } else {
                dst[t] = static_cast<T>(k);
            }
        };
        // One-word keys are sorted in I's own storage, a word per element:
        // each place's word is read before its index is written over it, and
        // a long sort faults in no scratch of its own.
        static_assert(sizeof(double) == sizeof(std::uint64_t));
        std::uint64_t* room = bits <= 32 ? reinterpret_cast<std::uint64_t*>(idx) : nullptr;
        sort_keyed_positions<bits>(n, ascending, s, key, take, room);
        return true;
    } else {
        return false;
    }
}

// The slice sorter of the frame: values[0..n); positions has room for n when
// want_index is set.
template <class T, missing P, method M>
void sort_slice(T* values, long n, std::int64_t* positions, bool ascending, bool want_index, slice_scratch& s)
{
    if (n < keyed_floor)
        sort_slice_plain<T, P, M>(values, n, positions, ascending, want_index);
    else
        sort_slice_keyed<T, P, M>(values, n, positions, ascending, want_index, s);
}

// The slice sorter without the index for a contiguous slice: src[0, n)
// sorted into dst. Finite floating values are sorted as they are, found so
// in the copy's read.
template <class T, missing P, method M>
void sort_slice_into(const T* src, T* dst, long n, bool ascending, slice_scratch& s)
{
    if constexpr (is_floating_v<T> && M != method::magnitude) {
        if (n >= keyed_floor) {
            // Doubles by their bits, read from the source: no copy first.
            if constexpr (std::is_same_v<T, double>)
                if (s.sorter.sort_doubles_into(src, dst, static_cast<std::size_t>(n), ascending))
                    return;
            if (std::size_t negative_zeros; all_finite(src, n, negative_zeros, dst))
                s.sorter.sort_finite(dst, static_cast<std::size_t>(n), ascending, negative_zeros);
            else
                sort_with_missing<P>(dst, n, ascending, s);
            return;
        }
    }
    std::copy(src, src + n, dst);
    sort_slice<T, P, M>(dst, n, nullptr, ascending, false, s);
}

// The same over growable buffers, as the sparse column sorters call it.
template <class T, missing P, method M>
void sort_slice(std::vector<T>& values, std::vector<std::int64_t>& positions, bool ascending, bool want_index,
                slice_scratch& s)
{
    if (want_index)
        positions.resize(values.size());
    sort_slice<T, P, M>(values.data(), static_cast<long>(values.size()), positions.data(), ascending, want_index, s);
}

} // namespace zenvol::sorting
