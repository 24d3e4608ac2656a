#include "frame/key_sort.hpp"


#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/scratch.hpp"
#include "frame/team.hpp"
#include "hwy/contrib/sort/vqsort.h"
#include "zenvol/types.hpp"

namespace zenvol::frame {

namespace {

// Keys from which a team of `threads` sorts, by key width: below them one
// thread's vector sort beats sorting runs on the team and merging them.
// Measured with bench/sort_bench on the 8-core machine, quiet, on all cores
// and pinned to two: 8- and 16-byte keys gain from 1e6 on either way (1e7
// doubles, [B, I]: 237 ms on one thread, 93 on eight, 175 on two). A vector
// sort of 4-byte keys is so quick that the merge rounds cost more than two
// threads save (1e7 int32 B: 38 ms on one thread, 43 on two) but less than
// four or more do (48 to 24 on eight). 2-byte keys were not measured. With
// other work on the cores a team that cannot run costs one thread's time plus
// the merges: the floors are for a machine whose cores are free.
std::size_t team_floor(std::size_t width, int threads)
{
    constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
    switch (width) {
    case 2: return never;
    case 4: return threads >= 4 ? std::size_t(1) << 19 : never;
    default: return std::size_t(1) << 19;
    }
}
constexpr std::size_t run_floor = std::size_t(1) << 16;
constexpr std::size_t radix_wide_floor = std::size_t(1) << 10;
constexpr std::size_t radix_word_floor = std::size_t(1) << 10;
constexpr std::size_t radix_word_ceiling = std::size_t(1) << 22;
// Sorting is bound by the cores, not by memory, up to this many threads.
constexpr int sort_team_cap = 8;

struct ascending_order {
    template <class K> bool operator()(const K& x, const K& y) const { return x < y; }
    bool operator()(const wide_key& x, const wide_key& y) const { return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo); }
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
template <> struct radix_words<wide_key, ascending_order> {
    static constexpr int count = 2;
    static constexpr int top_bit = 63;
    static std::uint64_t get(const wide_key& k, int w) { return w == 0 ? k.hi : k.lo; }
};

// Digits of at most this many bits: their counts and the places they are
// written to stay in the first- and second-level caches.
constexpr int radix_digit_bits = 11;
// The window is this many bits longer than the length needs: runs of keys
// that share it are then short where the keys spread over the bits, and
// still few where their leading bits cluster (the exponent of most doubles
// takes a handful of values).
constexpr int radix_spare_bits = 10;
constexpr int radix_max_passes = (64 + radix_digit_bits - 1) / radix_digit_bits;

struct radix_plan {
    int word = 0;
    int passes = 0;
    int shift[radix_max_passes];
    int bits[radix_max_passes];
    std::uint32_t* counts[radix_max_passes];
};

// The passes of a window whose highest bit is `top` in word `word`.
inline radix_plan plan_window(int word, int top, std::size_t n, std::uint32_t* counts)
{
    int length_bits = 1;
    while (length_bits < 63 && (std::size_t(1) << length_bits) < n)
        ++length_bits;
    const int window = std::min(top + 1, length_bits + radix_spare_bits);
    radix_plan p;
    p.word = word;
    p.passes = (window + radix_digit_bits - 1) / radix_digit_bits;
    const int low = top + 1 - window;
    std::uint32_t* c = counts;
    for (int j = 0; j < p.passes; ++j) {
        const int from = window * j / p.passes, to = window * (j + 1) / p.passes;
        p.shift[j] = low + from;
        p.bits[j] = to - from;
        p.counts[j] = c;
        c += std::size_t(1) << p.bits[j];
    }
    return p;
}

template <class W, class K> std::size_t digit_of(const K& k, const radix_plan& p, int j)
{
    return static_cast<std::size_t>((W::get(k, p.word) >> p.shift[j]) & ((std::uint64_t(1) << p.bits[j]) - 1));
}

template <class W, class K> void count_digits(const K* keys, std::size_t n, radix_plan& p)
{
    for (int j = 0; j < p.passes; ++j)
        std::fill_n(p.counts[j], std::size_t(1) << p.bits[j], 0u);
    for (std::size_t i = 0; i < n; ++i)
        for (int j = 0; j < p.passes; ++j)
            ++p.counts[j][digit_of<W>(keys[i], p, j)];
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

// Runs of keys that share the window longer than this are sorted by a radix
// sort of their own (whose window lies below), shorter ones by insertion.
constexpr std::size_t insertion_run = 24;

template <class K, class Before> void radix_sort(K* keys, std::size_t n, K* spare);

// After the passes: every descent lies in a run of keys with the same
// window; each such run is put in order once.
template <class K, class Before> void order_runs(K* keys, std::size_t n, K* spare, const radix_plan& p)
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
            radix_sort<K, Before>(keys + from, to - from, spare + from);
        i = to;
    }
}

// keys[0, n) in the order Before, n below 2^32, with `spare` room for n keys.
template <class K, class Before> void radix_sort(K* keys, std::size_t n, K* spare)
{
    using words = radix_words<K, Before>;
    if (n <= insertion_run) {
        insertion_sort<K, Before>(keys, n);
        return;
    }
    std::uint32_t counts[radix_max_passes << radix_digit_bits];
    // The counts are first taken for a window under the first word's top
    // bit, with the bits in which keys differ: one read serves where the
    // keys differ in that bit or the next (signed values, doubles), a second
    // read counts the true window otherwise.
    radix_plan p = plan_window(0, words::top_bit, n, counts);
    std::uint64_t differ[words::count] = {};
    {
        std::uint64_t first[words::count];
        for (int w = 0; w < words::count; ++w)
            first[w] = words::get(keys[0], w);
        for (int j = 0; j < p.passes; ++j)
            std::fill_n(p.counts[j], std::size_t(1) << p.bits[j], 0u);
        for (std::size_t i = 0; i < n; ++i) {
            for (int w = 0; w < words::count; ++w)
                differ[w] |= words::get(keys[i], w) ^ first[w];
            for (int j = 0; j < p.passes; ++j)
                ++p.counts[j][digit_of<words>(keys[i], p, j)];
        }
    }
    int word = 0;
    while (word < words::count && differ[word] == 0)
        ++word;
    if (word == words::count)
        return; // every key the same
    const int top = 63 - __builtin_clzll(differ[word]);
    if (word != 0 || top < words::top_bit - 1) {
        p = plan_window(word, top, n, counts);
        count_digits<words>(keys, n, p);
    }
    K* src = keys;
    K* dst = spare;
    for (int j = 0; j < p.passes; ++j) {
        std::uint32_t* at = p.counts[j];
        const std::size_t buckets = std::size_t(1) << p.bits[j];
        bool constant = false;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const std::uint32_t c = at[b];
            constant |= c == n;
            at[b] = sum;
            sum += c;
        }
        if (constant)
            continue;
        const int shift = p.shift[j];
        const std::uint64_t mask = (std::uint64_t(1) << p.bits[j]) - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const K k = src[i];
            dst[at[(words::get(k, p.word) >> shift) & mask]++] = k;
        }
        std::swap(src, dst);
    }
    if (src != keys)
        std::copy(src, src + n, keys);
    // Below the window, and in the words after it, keys may still be out of order.
    if (p.shift[0] > 0 || p.word + 1 < words::count)
        order_runs<K, Before>(keys, n, spare, p);
}

// Lengths at which the radix sort beats the vector sort, by key: measured
// with bench/sort_bench's key rows on the 15-core machine (AVX2), one thread.
template <class K> bool radix_pays(std::size_t n)
{
    if (n >= (std::size_t(1) << 32))
        return false;
    if constexpr (std::is_same_v<K, wide_key>)
        return n >= radix_wide_floor;
    else if constexpr (sizeof(K) == 8)
        return n >= radix_word_floor && n < radix_word_ceiling;
    else
        return false; // the vector sort of narrower keys is quicker at every length
}

template <class K, class Before> void sort_run(const hwy::Sorter& sorter, K* keys, std::size_t n)
{
    if constexpr (std::is_integral_v<K> || (std::is_same_v<K, wide_key> && std::is_same_v<Before, ascending_order>)) {
        if (radix_pays<K>(n)) {
            scratch<K> spare(n);
            radix_sort<K, Before>(keys, n, spare.data());
            return;
        }
    }
    if constexpr (std::is_same_v<Before, descending_order>)
        sorter(keys, n, hwy::SortDescending());
    else
        sorter(keys, n, hwy::SortAscending());
}

// How many keys of [a, a + na) come first when d keys of the merge of
// [a, a + na) and [b, b + nb) are taken (ties from a first).
template <class K, class Before>
std::size_t merge_split(const K* a, std::size_t na, const K* b, std::size_t nb, std::size_t d, Before before)
{
    std::size_t lo = d > nb ? d - nb : 0, hi = std::min(d, na);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (!before(b[d - mid - 1], a[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// A merge without branches on the keys: random keys would mispredict half of them.
template <class K, class Before>
void merge_part(const K* a, std::size_t na, const K* b, std::size_t nb, K* out, Before before)
{
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
        const K x = a[i], y = b[j];
        const bool take_b = before(y, x);
        *out++ = take_b ? y : x;
        i += !take_b;
        j += take_b;
    }
    out = std::copy(a + i, a + na, out);
    std::copy(b + j, b + nb, out);
}

// Output places [from, to) of one round: the pairs of runs of src between
// consecutive bounds merged into dst (a last run without a partner copied).
template <class K, class Before>
void merge_round_share(const K* src, K* dst, const std::vector<std::size_t>& bounds, std::size_t from,
                       std::size_t to, Before before)
{
    const std::size_t runs = bounds.size() - 1;
    for (std::size_t p = 0; 2 * p < runs; ++p) {
        const std::size_t s = bounds[2 * p], m = bounds[std::min(2 * p + 1, runs)],
                          e = bounds[std::min(2 * p + 2, runs)];
        if (e <= from || s >= to)
            continue;
        const std::size_t d0 = std::max(from, s) - s, d1 = std::min(to, e) - s;
        const K* a = src + s;
        const K* b = src + m;
        const std::size_t na = m - s, nb = e - m;
        const std::size_t i0 = merge_split(a, na, b, nb, d0, before), i1 = merge_split(a, na, b, nb, d1, before);
        merge_part(a + i0, i1 - i0, b + (d0 - i0), (d1 - i1) - (d0 - i0), dst + s + d0, before);
    }
}

// keys[0, n) cut into `runs` runs sorted at once, then merged round by round,
// each round's output cut into pieces that the threads claim.
template <class K, class Before> void team_sort(K* keys, std::size_t n, int runs, int threads)
{
    scratch<K> spare(n);
    std::vector<std::size_t> bounds;
    for (int k = 0; k <= runs; ++k)
        bounds.push_back(n * static_cast<std::size_t>(k) / static_cast<std::size_t>(runs));
    int rounds = 0;
    for (int r = runs; r > 1; r = (r + 1) / 2)
        ++rounds;
    // The runs are sorted where the last round lands in keys.
    K* const first = rounds % 2 ? spare.data() : keys;
    share_tasks(runs, threads, [&](int k) {
        if (first != keys)
            std::copy(keys + bounds[k], keys + bounds[k + 1], first + bounds[k]);
        const hwy::Sorter sorter;
        sort_run<K, Before>(sorter, first + bounds[k], bounds[k + 1] - bounds[k]);
    });
    K* src = first;
    K* dst = first == keys ? spare.data() : keys;
    for (int r = 0; r < rounds; ++r) {
        share_range(static_cast<long>(n), static_cast<long>(run_floor / 2), threads, [&](long from, long to) {
            merge_round_share(src, dst, bounds, static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                              Before{});
        });
        std::vector<std::size_t> next;
        for (std::size_t k = 0; k < bounds.size(); k += 2)
            next.push_back(bounds[k]);
        if (bounds.size() % 2 == 0)
            next.push_back(bounds.back());
        bounds = std::move(next);
        std::swap(src, dst);
    }
}

template <class K, class Before> void sort_keys_on_team(const hwy::Sorter& sorter, K* keys, std::size_t n)
{
    const int team = key_sort_team(n, sizeof(K));
    if (team > 1)
        team_sort<K, Before>(keys, n, team, team);
    else
        sort_run<K, Before>(sorter, keys, n);
}

} // namespace

int key_sort_team(std::size_t n, std::size_t width)
{
    // A run whose thread other work keeps off its core is sorted by the
    // caller after its own, and the merges come on top: the team is at most
    // the cores that are free.
    const int limit = std::min(team_limit(sort_team_cap), free_cores());
    if (limit <= 1 || n < team_floor(width, limit))
        return 1;
    return static_cast<int>(std::clamp<std::size_t>(n / run_floor, 1, static_cast<std::size_t>(std::max(limit, 1))));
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

template <class K> void sort_keys_in_runs(K* keys, std::size_t n, int runs, bool ascending)
{
    runs = std::max(1, runs);
    const int threads = std::min(team_limit(sort_team_cap), free_cores());
    if constexpr (std::is_same_v<K, wide_key>)
        team_sort<K, ascending_order>(keys, n, runs, threads);
    else if (ascending)
        team_sort<K, ascending_order>(keys, n, runs, threads);
    else
        team_sort<K, descending_order>(keys, n, runs, threads);
}
template void sort_keys_in_runs(wide_key*, std::size_t, int, bool);
template void sort_keys_in_runs(int16*, std::size_t, int, bool);
template void sort_keys_in_runs(int32*, std::size_t, int, bool);
template void sort_keys_in_runs(int64*, std::size_t, int, bool);
template void sort_keys_in_runs(uint16*, std::size_t, int, bool);
template void sort_keys_in_runs(uint32*, std::size_t, int, bool);
template void sort_keys_in_runs(uint64*, std::size_t, int, bool);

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

} // namespace zenvol::frame
