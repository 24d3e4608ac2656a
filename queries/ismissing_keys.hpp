#pragma once
// ismissing with an indicator: each element looked up among the indicator's
// values, in place of a comparison with every value (n m). A few hundred
// values are sorted once and searched (n log m); more keys of one number
// each go into the set subsystem's word set (ismember's hash table), whose
// one lookup per element a long indicator's search, missing the caches at
// each of its last halvings, took several of. A key stands for a value in
// the comparison of the call: two values match exactly when their keys are
// equal, a NaN value having no key.
//
// The search is compiled once per key type, not once per pair of classes:
// the pairs only supply how their elements become keys. The lookups of long
// data are shared by the team, as ismember's are.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "frame/team.hpp"
#include "sets/sets.hpp"

namespace zenvol::ismissing_keys {

// Below this many indicator values comparing with each of them beats sorting
// and searching them.
inline constexpr long scan_below = 8;

// Elements [from, from + count) of values as keys, missing[j] telling a NaN element.
template <class K> struct key_source {
    void (*read)(const void* values, long from, long count, K* keys, bool* missing);
    const void* values;
    long count;
};

// The key_source reading an array of S through Key::of.
template <class K, class S, class Key> void read_keys(const void* values, long from, long count, K* keys, bool* missing)
{
    const S* v = static_cast<const S*>(values) + from;
    for (long j = 0; j < count; ++j) {
        missing[j] = Key::is_nan(v[j]);
        keys[j] = missing[j] ? K{} : Key::of(v[j]);
    }
}

template <class K, class S, class Key> key_source<K> keys_of(const S* values, long count)
{
    return {&read_keys<K, S, Key>, values, count};
}

// Sixteen elements are searched in step: the halvings of one step are the
// same for all, and their loads, independent, overlap in memory.
template <class K> void search_keys(const std::vector<K>& sorted, bool has_nan, key_source<K> data, bool* r)
{
    const K* const keys = sorted.data();
    const std::size_t m = sorted.size();
    constexpr long lanes = 16;
    K key[lanes];
    bool missing[lanes];
    const K* at[lanes];
    for (long i0 = 0; i0 < data.count; i0 += lanes) {
        const long w = std::min(lanes, data.count - i0);
        data.read(data.values, i0, w, key, missing);
        if (m == 0) {
            for (long j = 0; j < w; ++j)
                r[i0 + j] = missing[j] && has_nan;
            continue;
        }
        for (long j = 0; j < w; ++j)
            at[j] = keys;
        for (std::size_t len = m; len > 1;) {
            const std::size_t half = len / 2;
            // A select, not a branch to mispredict.
            for (long j = 0; j < w; ++j)
                at[j] = at[j][half] < key[j] ? at[j] + half : at[j];
            len -= half;
        }
        for (long j = 0; j < w; ++j) {
            const K* p = at[j] + (*at[j] < key[j]);
            r[i0 + j] = missing[j] ? has_nan : p != keys + m && *p == key[j];
        }
    }
}

// body(keys, missing, count, first) on consecutive blocks of a key source.
template <class K, class Body> void for_key_blocks(key_source<K> source, long from, long to, Body body)
{
    constexpr long block = 256;
    K keys[block];
    bool missing[block];
    for (long i0 = from; i0 < to; i0 += block) {
        const long w = std::min(block, to - i0);
        source.read(source.values, i0, w, keys, missing);
        body(keys, missing, w, i0);
    }
}

// Integer keys spanning a short range: one bit per value of the range, no
// sort and no search. False when the range is too wide for it.
template <class K> bool mark_in_table(key_source<K> data, key_source<K> indicator, bool* r)
{
    if constexpr (!std::is_integral_v<K> || sizeof(K) > 8) {
        return false;
    } else {
        using U = std::make_unsigned_t<K>;
        bool any = false, has_nan = false;
        K low = 0, high = 0;
        for_key_blocks(indicator, 0, indicator.count, [&](const K* keys, const bool* missing, long w, long) {
            for (long j = 0; j < w; ++j) {
                has_nan = has_nan || missing[j];
                if (missing[j])
                    continue;
                low = any ? std::min(low, keys[j]) : keys[j];
                high = any ? std::max(high, keys[j]) : keys[j];
                any = true;
            }
        });
        const U span = static_cast<U>(static_cast<U>(high) - static_cast<U>(low));
        // A table no larger than the data and the indicator themselves.
        if (!any || span / 8 > static_cast<U>(data.count) + static_cast<U>(indicator.count))
            return false;
        const auto offset = [base = static_cast<U>(low)](K k) { return static_cast<U>(static_cast<U>(k) - base); };
        std::vector<std::uint64_t> bits(static_cast<std::size_t>(span / 64) + 1, 0);
        for_key_blocks(indicator, 0, indicator.count, [&](const K* keys, const bool* missing, long w, long) {
            for (long j = 0; j < w; ++j)
                if (!missing[j])
                    bits[static_cast<std::size_t>(offset(keys[j]) / 64)] |= std::uint64_t(1) << (offset(keys[j]) % 64);
        });
        for_key_blocks(data, 0, data.count, [&](const K* keys, const bool* missing, long w, long i0) {
            for (long j = 0; j < w; ++j) {
                const U d = offset(keys[j]);
                r[i0 + j] = missing[j] ? has_nan
                                       : d <= span && (bits[static_cast<std::size_t>(d / 64)] >> (d % 64) & 1) != 0;
            }
        });
        return true;
    }
}

// From this many indicator values on, keys of one number are hashed rather
// than sorted.
inline constexpr long hash_from = 1024;

// A key of one number as the word of its bits, -0 as +0: equal keys, equal words.
template <class K> std::uint64_t word_of(K k)
{
    if constexpr (std::is_same_v<K, double>)
        return std::bit_cast<std::uint64_t>(k == 0 ? 0.0 : k);
    else if constexpr (std::is_same_v<K, float>)
        return std::bit_cast<std::uint32_t>(k == 0 ? 0.0f : k);
    else
        return static_cast<std::uint64_t>(k);
}

// The search of hash_from or more wanted keys: the data read in blocks of
// keys, looked up block by block.
template <class K> void hash_keys(const std::vector<K>& wanted, bool has_nan, key_source<K> data, bool* r)
{
    std::vector<std::uint64_t> words(wanted.size());
    std::transform(wanted.begin(), wanted.end(), words.begin(), [](K k) { return word_of(k); });
    const sets::word_set set(words.data(), static_cast<long>(words.size()));
    constexpr long block = 2048;
    frame::share_range(data.count, 8 * block, sets::lookup_team(data.count), [&](long from, long to) {
        K key[block];
        bool missing[block], found[block];
        std::uint64_t w[block];
        for (long i0 = from; i0 < to; i0 += block) {
            const long n = std::min(block, to - i0);
            data.read(data.values, i0, n, key, missing);
            for (long i = 0; i < n; ++i)
                w[i] = word_of(key[i]);
            set.find(w, n, found);
            for (long i = 0; i < n; ++i)
                r[i0 + i] = missing[i] ? has_nan : found[i];
        }
    });
}

// r[i] for every data element: whether its key is among the indicator's
// keys (a NaN element: whether some indicator value is NaN).
template <class K> void mark_members(key_source<K> data, key_source<K> indicator, bool* r)
{
    if (mark_in_table(data, indicator, r))
        return;
    std::vector<K> wanted;
    wanted.reserve(static_cast<std::size_t>(indicator.count));
    bool has_nan = false;
    for_key_blocks(indicator, 0, indicator.count, [&](const K* keys, const bool* missing, long w, long) {
        for (long j = 0; j < w; ++j) {
            has_nan = has_nan || missing[j];
            if (!missing[j])
                wanted.push_back(keys[j]);
        }
    });
    if constexpr (std::is_arithmetic_v<K>) {
        if (static_cast<long>(wanted.size()) >= hash_from) {
            hash_keys(wanted, has_nan, data, r);
            return;
        }
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    search_keys(wanted, has_nan, data, r);
}

} // namespace zenvol::ismissing_keys
