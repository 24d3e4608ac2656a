#include "frame/key_sort.hpp"


#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <time.h>

#include "frame/scratch.hpp"
#include "frame/team.hpp"
#include "hwy/contrib/sort/vqsort.h"
#include "zenvol/types.hpp"

namespace zenvol::frame {

namespace {

// Keys from which a team sorts, by key width, and the keys each thread
// takes at least. The team's sample sort (team_sort) crosses the keys twice
// before each thread sorts a range of its own, and wins from a few ten
// thousand keys on. Measured with bench/sort_bench on the 15-core machine
// (AVX2), five cores pinned, one thread against five, ns per element:
// doubles 8.5 to 5.4 at 1e5, 10.7 to 4.5 at 1e6, 10.6 to 3.6 at 1e7; [B, I]
// of doubles 16.0 to 10.6, 20.0 to 11.2, 22.5 to 12.1; int32 B 5.1 to 4.4,
// 6.3 to 3.9, 7.5 to 3.7; [B, I] of int32 10.6 to 6.9, 16.6 to 7.1, 18.3 to
// 7.2. (Runs sorted apart and merged in rounds, as before, won only from
// 1e6 on, and 4-byte keys lost to one thread on fewer than four threads.)
// 2-byte keys were not measured. A team that other work keeps off its cores
// costs one thread's time and the passes: the team is the cores left free.
std::size_t team_floor(std::size_t width)
{
    constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
    return width == 2 ? never : width == 4 ? std::size_t(1) << 18 : std::size_t(1) << 15;
}
constexpr std::size_t thread_keys = std::size_t(1) << 14;
// 4-byte keys (the bucket sort): the keys a thread takes at least, and the
// length and team from which a team's buckets beat the vector sort where the
// vector sort beats them on one thread. Two cores pinned, int32 on two
// threads against one, ns per element: 1e5 9.3 against 6.5, 1e6 6.8
// against 10.5, 1e7 8.5 against 15.5 (a busy machine, AVX-512).
constexpr std::size_t bucket_thread_keys = std::size_t(1) << 16;
constexpr std::size_t vector_team_floor = std::size_t(1) << 19;
// Words and wide keys (the sample sort): the length from which a team
// beats one thread. Two cores pinned, two threads against one, ns per
// element at 1e5, 1e6, 1e7: words 13.8 against 9.4, 17.8 against 12.3, 19.9
// against 15.3; wide keys 21.7 against 13.2, 19.2 against 27.8, 27.5
// against 34.7. Four cores, four threads: words 12.4 against 10.2, 11.2
// against 12.8, 13.2 against 16.7 (a busy machine). Wide keys at 1e5 on
// four to seven pinned cores, timed call by call against one thread ([B, I]
// of int64 and of doubles, uniquetol): 1.03 to 1.30 times one thread's
// time, none faster beyond the noise.
constexpr std::size_t few_threads_floor = std::size_t(1) << 19;
bool buckets_beat_vectors();
// 4-byte keys from which the bucket sort is used (bucket_sort). Words and
// wide keys go to the radix sort or are sorted in ranges on the team, which
// beat buckets of them.
constexpr std::size_t bucket_floor = std::size_t(1) << 10;
// The sample sort's ranges: a few a thread, so that threads that finish
// early take more (the range of a key is kept in a byte); the sample's keys
// a range; the bits of the table of digits by which keys find their range;
// and how much longer than its share the sample may show a range, for the
// table to be used.
constexpr int sample_parts_most = 255;
constexpr int sample_parts_per_thread = 4;
constexpr std::size_t sample_per_part = 64;
constexpr int sample_digit_bits = 16;
constexpr std::size_t sample_longest_part = 3;
// The radix sort's lengths (see radix_pays).
constexpr std::size_t radix_wide_floor = std::size_t(1) << 11;
constexpr std::size_t radix_word_floor = std::size_t(1) << 11;
constexpr std::size_t radix_word_ceiling = std::size_t(1) << 19;
// Sorting is bound by the cores, not by memory, up to this many threads.
constexpr int sort_team_cap = 8;

struct ascending_order {
    template <class K> bool operator()(const K& x, const K& y) const { return x < y; }
    bool operator()(const wide_key& x, const wide_key& y) const
    {
        return (x.hi < y.hi) | ((x.hi == y.hi) & (x.lo < y.lo));
    }
};
struct descending_order {
    template <class K> bool operator()(const K& x, const K& y) const { return y < x; }
};

// ---- radix sort of the leading bits ------------------------------------------------
//
// Keys are sorted by a least-significant-digit radix sort of a window of
// their leading bits, from the highest bit in which any two keys differ down
// to a little more bits than the length needs to tell them apart, and an
// insertion pass then orders each run of keys whose window is the same (on
// random keys such runs are rare and short). Each pass is a stable counting
// sort of one digit; the digits' counts are taken in one read before the
// first pass, and a digit that is the same for every key is skipped. Below
// the window the order is the insertion pass's alone, so the result is the
// keys in order whatever they hold.

// The unsigned words, in the sort's order, whose leading bits the passes
// sort: an integer's (its sign bit flipped, all bits complemented when
// descending), or a wide key's hi, then its lo where every hi is the same.
template <class K, class Before> struct radix_words {
    static constexpr int count = 1;
    static constexpr int top_bit = 8 * sizeof(K) - 1;
    static std::uint64_t get(const K& k, int)
    {
        using U = std::make_unsigned_t<K>;
        U u = static_cast<U>(k);
        if constexpr (std::is_signed_v<K>)
            u = static_cast<U>(u ^ (U(1) << top_bit));
        if constexpr (std::is_same_v<Before, descending_order>)
            u = static_cast<U>(~u);
        return u;
    }
};
// Singles by their ordered bits: -0 just below +0 (the bucket sort's alone).
template <class Before> struct radix_words<float, Before> {
    static constexpr int count = 1;
    static constexpr int top_bit = 31;
    static std::uint64_t get(float x, int)
    {
        const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
        const std::uint32_t u = (b >> 31) ? ~b : b | 0x80000000u;
        return std::is_same_v<Before, descending_order> ? std::uint32_t(~u) : u;
    }
};
template <> struct radix_words<wide_key, ascending_order> {
    static constexpr int count = 2;
    static constexpr int top_bit = 63;
    static std::uint64_t get(const wide_key& k, int w) { return w == 0 ? k.hi : k.lo; }
};

// Digits of at most this many bits where the keys and their spare outgrow
// the second-level cache: the places that a pass writes to then stay in the
// first-level cache (passes of 10- and 11-bit digits ran at half the speed).
// Keys that the second-level cache holds take digits of up to 11 bits, and
// fewer passes.
constexpr int radix_digit_bits = 9;
constexpr int radix_cached_digit_bits = 11;
constexpr std::size_t radix_cached_bytes = std::size_t(512) << 10;
// The window is at least this many bits longer than the length needs, and
// as long as its passes can sort: runs of keys that share it are then short
// where the keys spread over the bits.
constexpr int radix_spare_bits = 4;
constexpr int radix_max_passes = 5;

// Each pass reads its keys as two halves at once, each with its own places
// to write to: a pass over one run of keys waits on the place it last wrote
// for every key (the processor takes each count's load to depend on the
// store before it), two runs interleaved wait half as often. The first pass
// cuts the keys at the middle; a later one where the digit before (the next
// lower bits) passes half its range, so that each half's counts are taken
// in the same read as the rest: the count of digit value d in half h is at
// 2d + h, which for a later pass is the digit with the top bit of the one
// before below it.
struct radix_plan {
    int word = 0;
    int passes = 0;
    int shift[radix_max_passes];
    int bits[radix_max_passes];
    std::uint32_t* counts[radix_max_passes];
};
// Counts for the passes of any plan: at most radix_max_passes digits of
// radix_digit_bits, or 3 of radix_cached_digit_bits (a length that the cache
// holds needs at most 16 + radix_spare_bits + radix_cached_digit_bits bits).
constexpr std::size_t radix_count_room =
    std::max(std::size_t(2 * radix_max_passes) << radix_digit_bits, std::size_t(2 * 3) << radix_cached_digit_bits);

// The passes of a window whose highest bit is `top` in word `word`, `more`
// bits longer than the length needs, for n keys of `width` bytes.
inline radix_plan plan_window(int word, int top, std::size_t n, std::size_t width, std::uint32_t* counts, int more = 0)
{
    int length_bits = 1;
    while (length_bits < 32 && (std::size_t(1) << length_bits) < n)
        ++length_bits;
    const bool cached = 2 * n * width <= radix_cached_bytes;
    const int digit_bits = cached ? radix_cached_digit_bits : radix_digit_bits;
    const int max_passes = cached ? 3 : radix_max_passes;
    // As many bits as the passes that the length needs can sort.
    const int passes_wanted =
        std::min(max_passes, (length_bits + radix_spare_bits + more + digit_bits - 1) / digit_bits);
    const int window = std::min(top + 1, passes_wanted * digit_bits);
    radix_plan p;
    p.word = word;
    p.passes = (window + digit_bits - 1) / digit_bits;
    const int low = top + 1 - window;
    std::uint32_t* c = counts;
    for (int j = 0; j < p.passes; ++j) {
        const int from = window * j / p.passes, to = window * (j + 1) / p.passes;
        p.shift[j] = low + from;
        p.bits[j] = to - from;
        p.counts[j] = c;
        c += std::size_t(2) << p.bits[j];
    }
    return p;
}

// The counts of every digit by half, and (where `differ` is given) the bits
// in which the keys' words differ from the first key's. The plan is read
// into locals first: the counts are unsigned ints, which the compiler must
// otherwise take to overlap the plan's ints and read those again after
// every count.
template <class W, int Passes, class K>
void count_passes(const K* keys, std::size_t n, const radix_plan& p, std::uint64_t* differ)
{
    int shift[Passes];
    std::uint64_t mask[Passes];
    std::uint32_t* counts[Passes];
#pragma GCC unroll 5
    for (int j = 0; j < Passes; ++j) {
        // The first digit alone, the later ones with the bit below them.
        shift[j] = j == 0 ? p.shift[0] : p.shift[j] - 1;
        mask[j] = (std::uint64_t(1) << (p.bits[j] + (j > 0))) - 1;
        counts[j] = p.counts[j];
        std::fill_n(counts[j], std::size_t(2) << p.bits[j], 0u);
    }
    const int word_index = p.word;
    std::uint64_t first[W::count], seen[W::count] = {};
    for (int w = 0; w < W::count; ++w)
        first[w] = W::get(keys[0], w);
    const std::size_t half = n / 2;
    for (std::size_t i = 0; i < n; ++i) {
        if (differ)
            for (int w = 0; w < W::count; ++w)
                seen[w] |= W::get(keys[i], w) ^ first[w];
        const std::uint64_t word = W::get(keys[i], word_index);
        ++counts[0][((word >> shift[0]) & mask[0]) * 2 + (i >= half)];
#pragma GCC unroll 5
        for (int j = 1; j < Passes; ++j)
            ++counts[j][(word >> shift[j]) & mask[j]];
    }
    if (differ)
        for (int w = 0; w < W::count; ++w)
            differ[w] = seen[w];
}

template <class W, class K> void count_digits(const K* keys, std::size_t n, const radix_plan& p, std::uint64_t* differ = nullptr)
{
    static_assert(radix_max_passes <= 5);
    switch (p.passes) {
    case 1: count_passes<W, 1>(keys, n, p, differ); break;
    case 2: count_passes<W, 2>(keys, n, p, differ); break;
    case 3: count_passes<W, 3>(keys, n, p, differ); break;
    case 4: count_passes<W, 4>(keys, n, p, differ); break;
    default: count_passes<W, 5>(keys, n, p, differ); break;
    }
}

template <class K, class Before> void insertion_sort(K* keys, std::size_t n)
{
    const Before before;
    for (std::size_t i = 1; i < n; ++i) {
        const K x = keys[i];
        std::size_t j = i;
        while (j > 0 && before(x, keys[j - 1])) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = x;
    }
}

// Runs of keys that share the window longer than this are sorted as keys
// of their length are (by a radix sort whose window lies below, or by the
// vector sort), shorter ones by insertion.
constexpr std::size_t insertion_run = 24;

// keys[0, n) sorted, into spare[0, n) where into_spare is set (keys then
// hold what they may); spare is room for n keys, or null to take scratch.
template <class K, class Before>
void sort_run(const hwy::Sorter& sorter, K* keys, std::size_t n, K* spare = nullptr, bool into_spare = false);

// After the passes: every descent lies in a run of keys with the same
// window; each such run is put in order once.
template <class K, class Before>
void order_runs(const hwy::Sorter& sorter, K* keys, std::size_t n, K* spare, const radix_plan& p)
{
    using words = radix_words<K, Before>;
    const Before before;
    const int shift = p.shift[0];
    auto window = [&](const K& k) { return words::get(k, p.word) >> shift; };
    for (std::size_t i = 1; i < n; ++i) {
        if (!before(keys[i], keys[i - 1]))
            continue;
        const std::uint64_t w = window(keys[i]);
        std::size_t from = i - 1, to = i + 1;
        while (from > 0 && window(keys[from - 1]) == w)
            --from;
        while (to < n && window(keys[to]) == w)
            ++to;
        if (to - from <= insertion_run)
            insertion_sort<K, Before>(keys + from, to - from);
        else
            sort_run<K, Before>(sorter, keys + from, to - from, spare + from);
        i = to;
    }
}

// The radix sort: as sort_run, for n from 2 to 2^32 - 1.
template <class K, class Before>
void radix_sort(const hwy::Sorter& sorter, K* keys, std::size_t n, K* spare, bool into_spare)
{
    using words = radix_words<K, Before>;
    K* const out = into_spare ? spare : keys;
    // On the heap: the runs that share a window are sorted by calls of their own.
    const auto count_room = std::make_unique_for_overwrite<std::uint32_t[]>(radix_count_room);
    std::uint32_t* const counts = count_room.get();
    // The counts are first taken for a window under the first word's top
    // bit, with the bits in which keys differ: one read serves where the
    // keys differ in that bit or the next (signed values, doubles), a second
    // read counts the true window otherwise.
    radix_plan p = plan_window(0, words::top_bit, n, sizeof(K), counts);
    std::uint64_t differ[words::count] = {};
    count_digits<words>(keys, n, p, differ);
    int word = 0;
    while (word < words::count && differ[word] == 0)
        ++word;
    if (word == words::count) { // every key the same
        if (into_spare)
            std::copy(keys, keys + n, spare);
        return;
    }
    const int top = 63 - __builtin_clzll(differ[word]);
    if (word != 0 || top < words::top_bit - 1) {
        p = plan_window(word, top, n, sizeof(K), counts);
        count_digits<words>(keys, n, p);
    }
    // Where the window's top digit takes few of its values (the exponents
    // of floating values), its bits tell few keys apart: the window grows by
    // the bits that digit leaves unused.
    if (p.shift[0] > 0) {
        const int bits = p.bits[p.passes - 1];
        const std::uint32_t* c = p.counts[p.passes - 1];
        std::size_t taken = 0;
        for (std::size_t b = 0; b < (std::size_t(1) << bits); ++b)
            taken += (c[2 * b] | c[2 * b + 1]) != 0;
        int used = 0;
        while ((std::size_t(1) << used) < taken)
            ++used;
        if (const radix_plan wider = plan_window(word, top, n, sizeof(K), counts, bits - used);
            bits - used >= 2 && wider.shift[0] < p.shift[0]) {
            p = wider;
            count_digits<words>(keys, n, p);
        }
    }
    // Where each pass's second half starts: the middle for the first, the
    // keys whose digit before lies in its lower half for the others.
    std::size_t second[radix_max_passes];
    for (int j = 0; j < p.passes; ++j) {
        if (j == 0) {
            second[j] = n / 2;
            continue;
        }
        const std::size_t buckets = std::size_t(1) << p.bits[j - 1];
        const std::uint32_t* c = p.counts[j - 1];
        std::size_t lower = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            lower += c[b];
        second[j] = lower;
    }
    K* src = keys;
    K* dst = spare;
    for (int j = 0; j < p.passes; ++j) {
        const std::size_t buckets = std::size_t(1) << p.bits[j];
        std::uint32_t* at = p.counts[j];
        bool constant = false;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const std::uint32_t c1 = at[2 * b], c2 = at[2 * b + 1];
            constant |= c1 + c2 == n;
            at[2 * b] = sum;
            at[2 * b + 1] = sum + c1;
            sum += c1 + c2;
        }
        if (constant)
            continue;
        // Locals, as in count_passes.
        const int shift = p.shift[j], word = p.word;
        const std::uint64_t mask = buckets - 1;
        auto place = [shift, word, mask](const K& k) { return ((words::get(k, word) >> shift) & mask) * 2; };
        const std::size_t m = second[j], both = std::min(m, n - m);
        const K* src2 = src + m;
        for (std::size_t i = 0; i < both; ++i) {
            const K x = src[i], y = src2[i];
            dst[at[place(x)]++] = x;
            dst[at[place(y) + 1]++] = y;
        }
        for (std::size_t i = both; i < m; ++i)
            dst[at[place(src[i])]++] = src[i];
        for (std::size_t i = both; i < n - m; ++i)
            dst[at[place(src2[i]) + 1]++] = src2[i];
        std::swap(src, dst);
    }
    if (src != out)
        std::copy(src, src + n, out);
    // Below the window, and in the words after it, keys may still be out of order.
    if (p.shift[0] > 0 || p.word + 1 < words::count)
        order_runs<K, Before>(sorter, out, n, out == keys ? spare : keys, p);
}

// Lengths at which the radix sort beats the vector sort, by key: timed on the
// 15-core machine (AVX2), one thread, each sort of the same keys in turn.
// Wide keys, which the vector sort compares in several instructions, take
// 0.4 to 0.6 of its time from a few thousand keys to 1e7 (bench/sort_bench,
// [B, I] of doubles at 1e5, 1e6 and 1e7: 58, 52 and 64 ns per element before,
// 15 to 28, 23 and 25 after). Words take about 0.55 of its time at 1e5 and
// 0.6 to 1 at 1e6, and as much as it at 1e7, where the four passes that the
// length needs write all over memory: they stop at 2^19, so that [B, I] of
// 1e7 int32 costs per element what 1e6 does (19 and 21 ns, the vector sort
// both). The vector sort of 4-byte keys was quicker at every length (1e6
// int32: 6 ns per key, the radix sort 15).
template <class K> bool radix_pays(std::size_t n)
{
    if (n >= (std::size_t(1) << 32))
        return false;
    if constexpr (std::is_same_v<K, wide_key>)
        return n >= radix_wide_floor;
    else if constexpr (sizeof(K) == 8)
        return n >= radix_word_floor && n < radix_word_ceiling;
    else
        return false;
}

template <class K, class Before>
void sort_run(const hwy::Sorter& sorter, K* keys, std::size_t n, K* spare, bool into_spare)
{
    if constexpr (std::is_integral_v<K> || (std::is_same_v<K, wide_key> && std::is_same_v<Before, ascending_order>)) {
        if (radix_pays<K>(n)) {
            scratch<K> room;
            if (!spare) {
                room.resize(n);
                spare = room.data();
            }
            radix_sort<K, Before>(sorter, keys, n, spare, into_spare);
            return;
        }
    }
    if (n <= insertion_run)
        insertion_sort<K, Before>(keys, n);
    else if constexpr (std::is_same_v<Before, descending_order>)
        sorter(keys, n, hwy::SortDescending());
    else
        sorter(keys, n, hwy::SortAscending());
    if (into_spare)
        std::copy(keys, keys + n, spare);
}

// keys[0, n) sorted on the team by a sample sort. Splitters taken from a
// sorted sample cut the keys into `parts` ranges of about equal size; each
// thread counts the keys of a piece of its own by range and scatters them
// to their range's places in spare, and the threads then claim the ranges
// and sort each back into keys. Every key crosses memory twice before its
// range is sorted (a merge of sorted runs crosses it once a round). Keys equal to
// a splitter all go to one range (a range of many equal keys is merely
// longer), and equal keys are equal bits: the result is one thread's.
template <class K, class Before> void team_sort(K* keys, std::size_t n, int parts, int threads)
{
    const Before before;
    parts = std::clamp(parts, 1, sample_parts_most);
    if (parts == 1 || n < 2 * static_cast<std::size_t>(parts)) {
        const hwy::Sorter sorter;
        sort_run<K, Before>(sorter, keys, n);
        return;
    }
    const std::size_t ranges = static_cast<std::size_t>(parts);
    // The sample's places are drawn from the length, so that a result never
    // depends on anything but the keys (and keys in a pattern that repeats
    // at some stride are not sampled at that stride).
    const std::size_t taken = std::min(n, sample_per_part * ranges);
    std::vector<K> sample(taken);
    std::uint64_t state = n;
    for (std::size_t i = 0; i < taken; ++i) {
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        sample[i] = keys[(z ^ (z >> 31)) % n];
    }
    std::sort(sample.begin(), sample.end(), before);
    // The splitters, padded to one less than a power of two by the last one,
    // so that the search below takes the same steps for every key, without
    // branches: random keys would mispredict half of them. A key at or after
    // the last splitter counts the copies too, and is put back in the last range.
    std::size_t steps = 1;
    while (steps < ranges)
        steps *= 2;
    std::vector<K> split(steps - 1);
    for (std::size_t k = 1; k < steps; ++k)
        split[k - 1] = sample[std::min(k, ranges - 1) * taken / ranges];
    const std::size_t last = ranges - 1;
    // Four keys at a time: each search is a chain of dependent loads, and
    // four chains run side by side.
    auto ranges_of = [&, s = split.data()](const K* x, std::uint8_t* r, std::size_t m) {
        std::size_t j = 0;
        for (; j + 4 <= m; j += 4) {
            std::size_t i0 = 0, i1 = 0, i2 = 0, i3 = 0;
            for (std::size_t step = steps / 2; step != 0; step >>= 1) {
                i0 += step & (std::size_t(0) - std::size_t(!before(x[j], s[i0 + step - 1])));
                i1 += step & (std::size_t(0) - std::size_t(!before(x[j + 1], s[i1 + step - 1])));
                i2 += step & (std::size_t(0) - std::size_t(!before(x[j + 2], s[i2 + step - 1])));
                i3 += step & (std::size_t(0) - std::size_t(!before(x[j + 3], s[i3 + step - 1])));
            }
            r[j] = static_cast<std::uint8_t>(std::min(i0, last));
            r[j + 1] = static_cast<std::uint8_t>(std::min(i1, last));
            r[j + 2] = static_cast<std::uint8_t>(std::min(i2, last));
            r[j + 3] = static_cast<std::uint8_t>(std::min(i3, last));
        }
        for (; j < m; ++j) {
            std::size_t i = 0;
            for (std::size_t step = steps / 2; step != 0; step >>= 1)
                i += step & (std::size_t(0) - std::size_t(!before(x[j], s[i + step - 1])));
            r[j] = static_cast<std::uint8_t>(std::min(i, last));
        }
    };
    // Keys that sort by their leading bits find their range quicker by a
    // table of the digits of the sample's span: the keys of a digit all go to
    // the range of its first key, so the table does only where the sample
    // shows no range much longer than it ought to be (one value held by
    // many keys, or a span that a few outliers stretch, keeps the search).
    std::vector<std::uint8_t> digit_range;
    std::uint64_t digit_low = 0, digit_last = 0;
    int digit_shift = 0;
    auto digit_of = [&](std::uint64_t w) {
        return std::min((std::max(w, digit_low) - digit_low) >> digit_shift, digit_last);
    };
    constexpr bool by_words =
        std::is_integral_v<K> || (std::is_same_v<K, wide_key> && std::is_same_v<Before, ascending_order>);
    if constexpr (by_words) {
        using words = radix_words<K, Before>;
        const std::uint64_t low = words::get(sample.front(), 0), high = words::get(sample.back(), 0);
        if (high > low) {
            const int span_bits = 64 - __builtin_clzll(high - low);
            digit_low = low;
            digit_shift = std::max(0, span_bits - sample_digit_bits);
            digit_last = (high - low) >> digit_shift;
            // Digit d goes to the range after the splitters of lower digits.
            digit_range.resize(digit_last + 1);
            std::size_t from = 0;
            for (std::size_t k = 0; k + 1 < ranges; ++k) {
                const std::size_t d = digit_of(words::get(split[k], 0));
                if (d >= from) {
                    std::fill(digit_range.begin() + long(from), digit_range.begin() + long(d) + 1, std::uint8_t(k));
                    from = d + 1;
                }
            }
            std::fill(digit_range.begin() + long(from), digit_range.end(), std::uint8_t(ranges - 1));
            std::vector<std::size_t> sampled(ranges, 0);
            for (const K& x : sample)
                ++sampled[digit_range[digit_of(words::get(x, 0))]];
            if (*std::max_element(sampled.begin(), sampled.end()) > sample_longest_part * taken / ranges)
                digit_range.clear();
        }
    }
    auto ranges_by_digit = [&](const K* x, std::uint8_t* r, std::size_t m) {
        if constexpr (by_words) {
            const std::uint8_t* table = digit_range.data();
            for (std::size_t j = 0; j < m; ++j)
                r[j] = table[digit_of(radix_words<K, Before>::get(x[j], 0))];
        }
    };
    const std::size_t pieces = static_cast<std::size_t>(threads);
    auto piece_start = [&](std::size_t t) { return n * t / pieces; };
    scratch<std::uint8_t> range_room(n);
    std::uint8_t* const range = range_room.data();
    std::vector<std::size_t> places(pieces * ranges, 0);
    // Each thread counts and places on the stack: threads' counts side by side
    // would share cache lines.
    share_tasks(threads, threads, [&](int t) {
        std::size_t c[sample_parts_most] = {};
        const std::size_t from = piece_start(std::size_t(t)), end = piece_start(std::size_t(t) + 1);
        if (!digit_range.empty())
            ranges_by_digit(keys + from, range + from, end - from);
        else
            ranges_of(keys + from, range + from, end - from);
        for (std::size_t i = from; i < end; ++i)
            ++c[range[i]];
        std::copy(c, c + ranges, places.data() + static_cast<std::size_t>(t) * ranges);
    });
    std::vector<std::size_t> bounds(ranges + 1);
    std::size_t sum = 0;
    for (std::size_t r = 0; r < ranges; ++r) {
        bounds[r] = sum;
        for (std::size_t t = 0; t < pieces; ++t) {
            const std::size_t c = places[t * ranges + r];
            places[t * ranges + r] = sum;
            sum += c;
        }
    }
    bounds[ranges] = sum;
    scratch<K> spare(n);
    K* const to = spare.data();
    share_tasks(threads, threads, [&](int t) {
        std::size_t at[sample_parts_most];
        std::copy_n(places.data() + static_cast<std::size_t>(t) * ranges, ranges, at);
        for (std::size_t i = piece_start(std::size_t(t)), e = piece_start(std::size_t(t) + 1); i < e; ++i)
            to[at[range[i]]++] = keys[i];
    });
    // The longest ranges first, so that no thread is left with a long one at the end.
    std::vector<int> order(ranges);
    for (std::size_t r = 0; r < ranges; ++r)
        order[r] = static_cast<int>(r);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return bounds[a + 1] - bounds[a] > bounds[b + 1] - bounds[b];
    });
    share_tasks(parts, threads, [&](int k) {
        const std::size_t r = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
        const std::size_t from = bounds[r], m = bounds[r + 1] - from;
        if (m == 0)
            return;
        const hwy::Sorter sorter;
        sort_run<K, Before>(sorter, to + from, m, keys + from, true);
    });
}

// ---- the radix sort of a bucket ----------------------------------------------------
//
// A bucket's radix sort takes at most two passes of digits of at most 11
// bits, on a window 3 bits longer than its length needs; longer buckets are
// cut by one more pass on their leading 8 bits first.
constexpr int bucket_digit_bits = 11;
constexpr int bucket_spare_bits = 3;
constexpr int bucket_split_bits = 8;

template <class U> struct bucket_room {
    std::uint32_t counts[4 << bucket_digit_bits];
    std::vector<U> run;
};

// Counts of (digit, half) pairs, c[2d + h], turned into the places where each
// half's keys of each digit start.
inline void start_places(std::uint32_t* c, std::size_t digits)
{
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < 2 * digits; ++b) {
        const std::uint32_t t = c[b];
        c[b] = sum;
        sum += t;
    }
}

// The unsigned words keys[0, m), which agree in every bit above `top`,
// sorted into out as emit(word) gives them (absorb(out[i]) reads the word
// back); spare is room for m words (keys may be written over).
template <class U, class O, class Emit, class Absorb>
void sort_bucket(const hwy::Sorter& sorter, U* keys, std::size_t m, int top, O* out, U* spare, Emit emit,
                 Absorb absorb, bucket_room<U>& r)
{
    if (m <= insertion_run || top < 0) {
        insertion_sort<U, ascending_order>(keys, m);
        for (std::size_t i = 0; i < m; ++i)
            out[i] = emit(keys[i]);
        return;
    }
    int length_bits = 1;
    while ((std::size_t(1) << length_bits) < m)
        ++length_bits;
    const int window = std::min(top + 1, length_bits + bucket_spare_bits);
    if (window > 2 * bucket_digit_bits) {
        // Cut by the leading bits into spare; each part then has keys as its spare.
        const int shift = top + 1 - bucket_split_bits;
        constexpr std::size_t parts = std::size_t(1) << bucket_split_bits;
        std::uint32_t at[parts + 1] = {};
        for (std::size_t i = 0; i < m; ++i)
            ++at[((keys[i] >> shift) & (parts - 1)) + 1];
        for (std::size_t b = 0; b < parts; ++b)
            at[b + 1] += at[b];
        std::uint32_t place[parts];
        std::copy(at, at + parts, place);
        for (std::size_t i = 0; i < m; ++i)
            spare[place[(keys[i] >> shift) & (parts - 1)]++] = keys[i];
        for (std::size_t b = 0; b < parts; ++b)
            if (at[b + 1] > at[b])
                sort_bucket(sorter, spare + at[b], at[b + 1] - at[b], shift - 1, out + at[b], keys + at[b], emit,
                            absorb, r);
        return;
    }
    // Each pass reads its keys as two halves at once, as radix_sort does, the
    // second pass's halves split by the top bit of the first pass's digit.
    const int low = top + 1 - window;
    const std::size_t half = m / 2;
    const bool odd = m % 2 != 0;
    if (window <= bucket_digit_bits) {
        const std::size_t digits = std::size_t(1) << window;
        const std::uint64_t mask = digits - 1;
        std::uint32_t* c = r.counts;
        std::fill_n(c, 2 * digits, 0u);
        const U* second = keys + half;
        for (std::size_t i = 0; i < half; ++i) {
            ++c[((keys[i] >> low) & mask) * 2];
            ++c[((second[i] >> low) & mask) * 2 + 1];
        }
        if (odd)
            ++c[((keys[m - 1] >> low) & mask) * 2 + 1];
        start_places(c, digits);
        for (std::size_t i = 0; i < half; ++i) {
            const U x = keys[i], y = second[i];
            out[c[((x >> low) & mask) * 2]++] = emit(x);
            out[c[((y >> low) & mask) * 2 + 1]++] = emit(y);
        }
        if (odd)
            out[c[((keys[m - 1] >> low) & mask) * 2 + 1]++] = emit(keys[m - 1]);
    } else {
        const int bits0 = window / 2, bits1 = window - bits0;
        const std::size_t digits0 = std::size_t(1) << bits0, digits1 = std::size_t(1) << bits1;
        const std::uint64_t mask0 = digits0 - 1, mask1 = digits1 - 1;
        const int shift1 = low + bits0;
        std::uint32_t* c0 = r.counts;
        std::uint32_t* c1 = r.counts + 2 * digits0;
        std::fill_n(c0, 2 * (digits0 + digits1), 0u);
        // The second digit's count with the first digit's top bit below it.
        auto count = [&](U x, std::size_t h) {
            ++c0[((x >> low) & mask0) * 2 + h];
            ++c1[(x >> (shift1 - 1)) & (2 * digits1 - 1)];
        };
        const U* second = keys + half;
        for (std::size_t i = 0; i < half; ++i) {
            count(keys[i], 0);
            count(second[i], 1);
        }
        if (odd)
            count(keys[m - 1], 1);
        std::size_t lower = 0;
        for (std::size_t b = 0; b < digits1; ++b)
            lower += c1[2 * b];
        start_places(c0, digits0);
        start_places(c1, digits1);
        for (std::size_t i = 0; i < half; ++i) {
            const U x = keys[i], y = second[i];
            spare[c0[((x >> low) & mask0) * 2]++] = x;
            spare[c0[((y >> low) & mask0) * 2 + 1]++] = y;
        }
        if (odd)
            spare[c0[((keys[m - 1] >> low) & mask0) * 2 + 1]++] = keys[m - 1];
        auto place = [&](U x) { return ((x >> shift1) & mask1) * 2; };
        const std::size_t both = std::min(lower, m - lower);
        const U* upper = spare + lower;
        for (std::size_t i = 0; i < both; ++i) {
            const U x = spare[i], y = upper[i];
            out[c1[place(x)]++] = emit(x);
            out[c1[place(y) + 1]++] = emit(y);
        }
        for (std::size_t i = both; i < lower; ++i)
            out[c1[place(spare[i])]++] = emit(spare[i]);
        for (std::size_t i = both; i < m - lower; ++i)
            out[c1[place(upper[i]) + 1]++] = emit(upper[i]);
    }
    if (low == 0)
        return;
    // Below the window keys may still be out of order: each run of keys with
    // the same window around a descent is put in order once.
    auto word = [&](std::size_t i) { return absorb(out[i]); };
    U before = word(0);
    for (std::size_t i = 1; i < m; ++i) {
        const U k = word(i);
        if (k >= before) {
            before = k;
            continue;
        }
        const U w = k >> low;
        std::size_t from = i - 1, to = i + 1;
        while (from > 0 && word(from - 1) >> low == w)
            --from;
        while (to < m && word(to) >> low == w)
            ++to;
        r.run.resize(to - from);
        for (std::size_t j = from; j < to; ++j)
            r.run[j - from] = word(j);
        if (to - from <= insertion_run)
            insertion_sort<U, ascending_order>(r.run.data(), to - from);
        else if constexpr (sizeof(U) == 8)
            sorter(r.run.data(), to - from, hwy::SortAscending());
        else // the vector sort of 4-byte keys is slow where its widest vectors compress slowly
            std::sort(r.run.begin(), r.run.end());
        for (std::size_t j = from; j < to; ++j)
            out[j] = emit(r.run[j - from]);
        i = to;
        if (to < m)
            before = word(to);
    }
}


// The buckets that end at ends[0, buckets) (n words in all), cut into runs
// of about equal numbers of words, a few a thread, and sorted on the team:
// sort(b, from, to, spare, room, sorter) sorts bucket b, words [from, to),
// with spare room for its words.
template <class U, class Sort>
void sort_buckets_on_team(const hwy::Sorter& sorter, const std::uint32_t* ends, std::size_t buckets, std::size_t n,
                          int threads, Sort sort)
{
    const std::size_t tasks = threads > 1 ? 4 * static_cast<std::size_t>(threads) : 1;
    std::vector<std::size_t> first_bucket(tasks + 1, buckets);
    first_bucket[0] = 0;
    for (std::size_t b = 0, k = 1; b < buckets && k < tasks; ++b)
        while (k < tasks && ends[b] >= n * k / tasks)
            first_bucket[k++] = b + 1;
    share_tasks(static_cast<int>(tasks), threads, [&](int k) {
        const std::size_t b0 = first_bucket[std::size_t(k)], b1 = std::max(b0, first_bucket[std::size_t(k) + 1]);
        std::size_t largest = 0;
        for (std::size_t b = b0; b < b1; ++b)
            largest = std::max<std::size_t>(largest, ends[b] - (b == 0 ? 0 : ends[b - 1]));
        if (largest == 0)
            return;
        scratch<U> spare(largest);
        const auto room = std::make_unique_for_overwrite<bucket_room<U>>();
        // A sorter of its own on each helper: a sorter's buffers serve one sort at a time.
        std::optional<hwy::Sorter> own;
        if (threads > 1)
            own.emplace();
        const hwy::Sorter& s = own ? *own : sorter;
        for (std::size_t b = b0; b < b1; ++b) {
            const std::size_t from = b == 0 ? 0 : ends[b - 1], to = ends[b];
            if (to > from)
                sort(from, to, spare.data(), *room, s);
        }
    });
}

// ---- buckets of the leading bits ---------------------------------------------------
//
// 4-byte keys are cut by the leading bits of their span (their least and
// greatest word) into buckets of a few hundred keys: counted by bucket,
// scattered into spare as their offsets from the least word, and each
// bucket, which the first-level cache holds, sorted from there by the radix
// sort of a bucket into its place. The vector sort instead crosses memory
// once for each halving of the length down to what the caches hold, and
// where its widest vectors compress 4-byte lanes slowly (AVX-512 on the
// 15-core machine) it took six to ten times as long: int32 at 1e5, 1e6 and
// 1e7, one thread, ns per element: 48.6, 59.8, 74.5 before, 13.4, 18.9,
// 22.1 after (a busy machine; the ratios held on it). Each pass is shared
// by the team, and then the buckets: the team's sort is one thread's.

// Keys a bucket holds on average: fewer cost more in counts than their
// sorts save.
constexpr std::size_t bucket_keys = 2048;
constexpr int bucket_lead_bits_least = 1, bucket_lead_bits_most = 12;
// The least keys of a piece of a pass on the team.
constexpr std::size_t bucket_piece_keys = 8192;

// keys[0, n) of a 4-byte integer type, or finite singles, sorted (-0 before
// +0 ascending), from n = 2 to 2^32 - 1.
template <class K, class Before> void bucket_sort(const hwy::Sorter& sorter, K* keys, std::size_t n, int threads)
{
    static_assert(sizeof(K) == 4 && (std::is_integral_v<K> || std::is_same_v<K, float>));
    using words = radix_words<K, Before>;
    // A few pieces a thread, claimed as the threads run: a helper that other
    // work holds up keeps the others waiting for a small piece only.
    const std::size_t pieces =
        threads > 1 ? std::clamp<std::size_t>(n / bucket_piece_keys, 1, 4 * static_cast<std::size_t>(threads)) : 1;
    const int piece_count = static_cast<int>(pieces);
    auto piece_start = [&](std::size_t t) { return n * t / pieces; };
    int length_bits = 1;
    while ((std::size_t(1) << length_bits) < n / bucket_keys)
        ++length_bits;
    const int lead = std::clamp(length_bits, bucket_lead_bits_least, bucket_lead_bits_most);
    // One read takes the span of the words and their counts by their leading
    // bits: where the span reaches the top bits that serves (spread keys);
    // a second read counts by the leading bits of a narrower span.
    const std::size_t top_buckets = std::size_t(1) << lead;
    scratch<std::uint32_t> count_room(top_buckets * pieces);
    std::uint32_t* const counts = count_room.data();
    std::vector<std::uint32_t> least(pieces), most(pieces);
    share_tasks(piece_count, threads, [&](int t) {
        std::uint32_t* const c = counts + top_buckets * std::size_t(t);
        std::fill_n(c, top_buckets, 0u);
        std::uint32_t lo = ~std::uint32_t(0), hi = 0;
        for (std::size_t i = piece_start(std::size_t(t)), e = piece_start(std::size_t(t) + 1); i < e; ++i) {
            const auto w = static_cast<std::uint32_t>(words::get(keys[i], 0));
            lo = std::min(lo, w);
            hi = std::max(hi, w);
            ++c[w >> (32 - lead)];
        }
        least[std::size_t(t)] = lo;
        most[std::size_t(t)] = hi;
    });
    const std::uint32_t least_word = *std::min_element(least.begin(), least.end());
    const std::uint32_t high = *std::max_element(most.begin(), most.end());
    if (least_word == high)
        return; // every key the same
    const int span_bits = 32 - __builtin_clz(high - least_word);
    const bool spread = span_bits >= 31;
    const std::uint32_t low = spread ? 0 : least_word;
    const int shift = spread ? 32 - lead : std::max(0, span_bits - lead);
    const std::size_t buckets = spread ? top_buckets : static_cast<std::size_t>((high - low) >> shift) + 1;
    auto offset = [low](const K& k) { return static_cast<std::uint32_t>(words::get(k, 0)) - low; };
    // A key back from its offset: the word's mapping undone.
    auto key_of = [low](std::uint32_t r) {
        std::uint32_t u = r + low;
        if constexpr (std::is_same_v<Before, descending_order>)
            u = ~u;
        if constexpr (std::is_same_v<K, float>)
            return std::bit_cast<float>((u >> 31) ? u & 0x7fffffffu : ~u);
        else if constexpr (std::is_signed_v<K>)
            return static_cast<K>(u ^ 0x80000000u);
        else
            return static_cast<K>(u);
    };
    // Counts by piece and bucket (buckets no more than top_buckets), then
    // where each piece's keys of each bucket go.
    if (!spread)
        share_tasks(piece_count, threads, [&](int t) {
            std::uint32_t* const c = counts + buckets * std::size_t(t);
            std::fill_n(c, buckets, 0u);
            for (std::size_t i = piece_start(std::size_t(t)), e = piece_start(std::size_t(t) + 1); i < e; ++i)
                ++c[offset(keys[i]) >> shift];
        });
    scratch<std::uint32_t> end_room(buckets);
    std::uint32_t* const ends = end_room.data();
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        for (std::size_t t = 0; t < pieces; ++t) {
            std::uint32_t& c = counts[buckets * t + b];
            const std::uint32_t count = c;
            c = sum;
            sum += count;
        }
        ends[b] = sum;
    }
    scratch<std::uint32_t> offset_room(n);
    std::uint32_t* const offsets = offset_room.data();
    share_tasks(piece_count, threads, [&](int t) {
        std::uint32_t* const at = counts + buckets * std::size_t(t);
        for (std::size_t i = piece_start(std::size_t(t)), e = piece_start(std::size_t(t) + 1); i < e; ++i) {
            const std::uint32_t r = offset(keys[i]);
            offsets[at[r >> shift]++] = r;
        }
    });
    sort_buckets_on_team<std::uint32_t>(sorter, ends, buckets, n, threads,
                                        [&](std::size_t from, std::size_t to, std::uint32_t* spare,
                                            bucket_room<std::uint32_t>& room, const hwy::Sorter& s) {
                                            sort_bucket(s, offsets + from, to - from, shift - 1, keys + from, spare,
                                                        key_of, offset, room);
                                        });
}

// Whether the bucket sort of 4-byte keys beats the vector sort on this
// processor, timed once on the thread's own clock (best of a few runs of
// 2^15 random keys each): the vector sort's widest form may compress 4-byte
// lanes slowly (six to ten times its AVX2 form's time on the 15-core
// machine's AVX-512), where its AVX2 form beats the buckets by a third.
bool buckets_beat_vectors()
{
    static const bool beat = [] {
        constexpr std::size_t n = std::size_t(1) << 15;
        std::vector<std::uint32_t> keys(n), work(n);
        std::uint64_t state = 0x9e3779b97f4a7c15ull;
        for (std::uint32_t& k : keys) {
            state += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            k = static_cast<std::uint32_t>(z ^ (z >> 31));
        }
        const hwy::Sorter sorter;
        auto best_of = [&](auto sort) {
            double best = 1e300;
            for (int round = 0; round < 3; ++round) {
                std::copy(keys.begin(), keys.end(), work.begin());
                timespec a{}, b{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
                sort();
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
                best = std::min(best, double(b.tv_sec - a.tv_sec) * 1e9 + double(b.tv_nsec - a.tv_nsec));
            }
            return best;
        };
        const double vectors = best_of([&] { sorter(work.data(), n, hwy::SortAscending()); });
        const double buckets = best_of([&] { bucket_sort<std::uint32_t, ascending_order>(sorter, work.data(), n, 1); });
        return buckets < vectors;
    }();
    return beat;
}

template <class K, class Before> void sort_keys_on_team(const hwy::Sorter& sorter, K* keys, std::size_t n)
{
    const int team = key_sort_team(n, sizeof(K));
    if constexpr ((std::is_integral_v<K> || std::is_same_v<K, float>) && sizeof(K) == 4) {
        if (n >= bucket_floor && n < (std::size_t(1) << 32) && (team > 1 || buckets_beat_vectors()))
            bucket_sort<K, Before>(sorter, keys, n, team);
        else
            sort_run<K, Before>(sorter, keys, n);
        return;
    }
    if (team > 1)
        team_sort<K, Before>(keys, n, sample_parts_per_thread * team, team);
    else
        sort_run<K, Before>(sorter, keys, n);
}

} // namespace

int key_sort_team(std::size_t n, std::size_t width)
{
    // A run whose thread other work keeps off its core is sorted by the
    // caller after its own, and the merges come on top: the team is at most
    // the cores that are free.
    if (n < team_floor(width))
        return 1;
    const int limit = std::min(team_limit(sort_team_cap), free_cores());
    if (limit <= 1)
        return 1;
    if (width == 4) {
        // 4-byte keys go to the bucket sort on the team. Where the vector
        // sort beats the buckets on one thread, two or three threads of
        // buckets do not beat it (AVX2 on the 15-core machine, two cores
        // pinned, 1e7 int32: 7.8 ns per element against 10.7 to 14.6).
        if (!buckets_beat_vectors() && (limit < 4 || n < vector_team_floor))
            return 1;
        return static_cast<int>(std::clamp<std::size_t>(n / bucket_thread_keys, 1, static_cast<std::size_t>(limit)));
    }
    // The sample sort's two crossings of memory before the threads sort are
    // paid back only on long arrays, on any team, and not at all for words
    // on fewer than four threads, which one thread's radix sort passes
    // quickly.
    if (n < few_threads_floor || (width == 8 && limit < 4))
        return 1;
    return static_cast<int>(std::clamp<std::size_t>(n / thread_keys, 1, static_cast<std::size_t>(limit)));
}

struct key_sorter::impl {
    hwy::Sorter sorter;
};

key_sorter::key_sorter() : impl_(std::make_unique<impl>()) {}
key_sorter::~key_sorter() = default;

void key_sorter::operator()(std::uint64_t* keys, std::size_t n) const
{
    sort_keys_on_team<std::uint64_t, ascending_order>(impl_->sorter, keys, n);
}
void key_sorter::operator()(wide_key* keys, std::size_t n) const
{
    sort_keys_on_team<wide_key, ascending_order>(impl_->sorter, keys, n);
}

template <class T> void key_sorter::operator()(T* keys, std::size_t n, bool ascending) const
{
    if (ascending)
        sort_keys_on_team<T, ascending_order>(impl_->sorter, keys, n);
    else
        sort_keys_on_team<T, descending_order>(impl_->sorter, keys, n);
}

template <class K> void sort_keys_in_ranges(K* keys, std::size_t n, int ranges, bool ascending)
{
    ranges = std::max(1, ranges);
    const int threads = std::min(team_limit(sort_team_cap), free_cores());
    if constexpr (std::is_same_v<K, wide_key>)
        team_sort<K, ascending_order>(keys, n, ranges, threads);
    else if (ascending)
        team_sort<K, ascending_order>(keys, n, ranges, threads);
    else
        team_sort<K, descending_order>(keys, n, ranges, threads);
}
template <class K> void sort_keys_by_buckets(K* keys, std::size_t n, bool ascending)
{
    const hwy::Sorter sorter;
    const int threads = n >= team_floor(sizeof(K)) ? std::min(team_limit(sort_team_cap), free_cores()) : 1;
    if (n < 2)
        return;
    if (ascending)
        bucket_sort<K, ascending_order>(sorter, keys, n, threads);
    else
        bucket_sort<K, descending_order>(sorter, keys, n, threads);
}
template void sort_keys_by_buckets(int32*, std::size_t, bool);
template void sort_keys_by_buckets(uint32*, std::size_t, bool);
template void sort_keys_by_buckets(float*, std::size_t, bool);

template void sort_keys_in_ranges(wide_key*, std::size_t, int, bool);
template void sort_keys_in_ranges(int16*, std::size_t, int, bool);
template void sort_keys_in_ranges(int32*, std::size_t, int, bool);
template void sort_keys_in_ranges(int64*, std::size_t, int, bool);
template void sort_keys_in_ranges(uint16*, std::size_t, int, bool);
template void sort_keys_in_ranges(uint32*, std::size_t, int, bool);
template void sort_keys_in_ranges(uint64*, std::size_t, int, bool);

template void key_sorter::operator()(int16*, std::size_t, bool) const;
template void key_sorter::operator()(int32*, std::size_t, bool) const;
template void key_sorter::operator()(int64*, std::size_t, bool) const;
template void key_sorter::operator()(uint16*, std::size_t, bool) const;
template void key_sorter::operator()(uint32*, std::size_t, bool) const;
template void key_sorter::operator()(uint64*, std::size_t, bool) const;

namespace {

// The zeros of finite values in order by value lie together, `negative` of
// them -0: they are put before +0 ascending, after it descending, as the
// ordered bit patterns would place them.
template <class F> void order_zeros(F* values, std::size_t n, bool ascending, std::size_t negative)
{
    if (negative == 0)
        return;
    F* const end = values + n;
    F* first = ascending ? std::partition_point(values, end, [](F x) { return x < 0; })
                         : std::partition_point(values, end, [](F x) { return x > 0; });
    F* last = std::partition_point(first, end, [](F x) { return x == 0; });
    const std::size_t positive = static_cast<std::size_t>(last - first) - negative;
    std::fill_n(first, ascending ? negative : positive, ascending ? -F(0) : F(0));
    std::fill(first + (ascending ? negative : positive), last, ascending ? F(0) : -F(0));
}

} // namespace

// Floating values are sorted as they are only when every one is finite: the
// vector sort of this version can write an infinity back as the largest
// finite value. Other floating values are sorted through their ordered bit
// patterns.
template <class F>
void key_sorter::sort_finite(F* values, std::size_t n, bool ascending, std::size_t negative_zeros) const
{
    if (ascending)
        sort_keys_on_team<F, ascending_order>(impl_->sorter, values, n);
    else
        sort_keys_on_team<F, descending_order>(impl_->sorter, values, n);
    order_zeros(values, n, ascending, negative_zeros);
}
template void key_sorter::sort_finite(double*, std::size_t, bool, std::size_t) const;
template void key_sorter::sort_finite(float*, std::size_t, bool, std::size_t) const;

namespace {

// ---- doubles by their ordered bits ---------------------------------------------------
//
// A double's bits with the sign bit set, or all of them complemented where
// the sign bit was set, are a word whose unsigned order is the value order
// with -0 just below +0 (descending complements the words once more). A long
// array is sorted as such words: one pass on their leading bits (the sign,
// the exponent and the first bits of the fraction) scatters them into
// buckets that the cache holds, and each bucket is then sorted by a radix
// sort of the bits below, whose last pass writes the doubles back into the
// output. The bucket pass takes the words straight from the input, and no
// sort of the values themselves (and no copy of them into the output first)
// is needed. NaN and infinities have all exponent bits set: their words lie
// in the outermost buckets, and their arrays go the way of sort_finite.

inline std::uint64_t word_of_double(double x, std::uint64_t flip)
{
    const std::uint64_t u = std::bit_cast<std::uint64_t>(x);
    return (u ^ (std::uint64_t(std::int64_t(u) >> 63) | (std::uint64_t(1) << 63))) ^ flip;
}
inline double double_of_word(std::uint64_t k, std::uint64_t flip)
{
    k ^= flip;
    return std::bit_cast<double>(k ^ (std::uint64_t(std::int64_t(~k) >> 63) | (std::uint64_t(1) << 63)));
}

// Measured with the vector sort of copies beside it (15-core machine, one
// thread, standard normal values): from 8000 doubles on the bucket sort
// takes less time (8000: 8.4 ns per element against 8.9; 1e5: 7 against 11;
// 1e6: 10 against 14). The leading bits grow with the length, by a bit for
// each doubling from 2^15 up to 17 bits: buckets then hold a few thousand
// words at 1e5 and some 1e5 at 1e7, while the counts (two per bucket) still
// cost little to clear and to sum (18 bits cost 1e5 doubles twice the time,
// and 1e7 a third more than 17; 16 cost 1e6 and 1e7 about a tenth more).
constexpr std::size_t double_buckets_floor = 8000;
constexpr int double_lead_bits_least = 12, double_lead_bits_most = 17;
} // namespace

bool key_sorter::sort_doubles_into(const double* src, double* dst, std::size_t n, bool ascending) const
{
    if (n < double_buckets_floor || n >= (std::size_t(1) << 32))
        return false;
    const std::uint64_t flip = ascending ? 0 : ~std::uint64_t(0);
    int length_bits = 1;
    while ((std::size_t(1) << length_bits) < n)
        ++length_bits;
    const int lead = std::clamp(length_bits - 3, double_lead_bits_least, double_lead_bits_most);
    const int shift = 64 - lead;
    const std::size_t buckets = std::size_t(1) << lead;
    // Each thread takes two consecutive pieces of the input, read at once as
    // radix_sort reads its halves, with counts of its own for each piece
    // (c[t][2b + h]); the buckets are then shared.
    const int threads = key_sort_team(n, sizeof(double));
    const std::size_t pieces = 2 * static_cast<std::size_t>(threads);
    auto piece_start = [&](std::size_t j) { return n * j / pieces; };
    scratch<std::uint32_t> count_room(2 * buckets * static_cast<std::size_t>(threads));
    std::uint32_t* const counts = count_room.data();
    auto counts_of = [&](int t) { return counts + 2 * buckets * static_cast<std::size_t>(t); };
    // body(x, h) for the words of thread t's two pieces, h the piece.
    auto read_pieces = [&](int t, auto body) {
        const std::size_t a = piece_start(2 * std::size_t(t)), m = piece_start(2 * std::size_t(t) + 1),
                          e = piece_start(2 * std::size_t(t) + 2);
        const std::size_t both = std::min(m - a, e - m);
        const double* first = src + a;
        const double* second = src + m;
        for (std::size_t i = 0; i < both; ++i) {
            body(word_of_double(first[i], flip), 0);
            body(word_of_double(second[i], flip), 1);
        }
        for (std::size_t i = both; i < m - a; ++i)
            body(word_of_double(first[i], flip), 0);
        for (std::size_t i = both; i < e - m; ++i)
            body(word_of_double(second[i], flip), 1);
    };
    share_tasks(threads, threads, [&](int t) {
        std::uint32_t* const c = counts_of(t);
        std::fill_n(c, 2 * buckets, 0u);
        read_pieces(t, [c, shift](std::uint64_t x, int h) { ++c[(x >> shift) * 2 + h]; });
    });
    // NaN and infinities: every exponent bit set, the words' leading 12 bits all zeros or all ones.
    const std::size_t edge = 2 * (std::size_t(1) << (lead - 12));
    for (int t = 0; t < threads; ++t)
        for (std::size_t b = 0; b < edge; ++b)
            if (counts_of(t)[b] != 0 || counts_of(t)[2 * buckets - 1 - b] != 0)
                return false;
    // The places where each piece's words of each bucket go, and where each bucket ends.
    scratch<std::uint32_t> end_room(buckets);
    std::uint32_t* const ends = end_room.data();
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        for (int t = 0; t < threads; ++t)
            for (std::size_t h = 0; h < 2; ++h) {
                std::uint32_t& c = counts_of(t)[2 * b + h];
                const std::uint32_t count = c;
                c = sum;
                sum += count;
            }
        ends[b] = sum;
    }
    scratch<std::uint64_t> key_room(n);
    std::uint64_t* const keys = key_room.data();
    share_tasks(threads, threads, [&](int t) {
        std::uint32_t* const c = counts_of(t);
        read_pieces(t, [c, shift, keys](std::uint64_t x, int h) { keys[c[(x >> shift) * 2 + h]++] = x; });
    });
    sort_buckets_on_team<std::uint64_t>(impl_->sorter, ends, buckets, n, threads,
                                        [&](std::size_t from, std::size_t to, std::uint64_t* spare,
                                            bucket_room<std::uint64_t>& room, const hwy::Sorter& s) {
                                            sort_bucket(
                                                s, keys + from, to - from, shift - 1, dst + from, spare,
                                                [flip](std::uint64_t k) { return double_of_word(k, flip); },
                                                [flip](double x) { return word_of_double(x, flip); }, room);
                                        });
    return true;
}


} // namespace zenvol::frame
