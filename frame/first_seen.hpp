#pragma once
// Numbers for the distinct keys of a long list, in the order in which each
// key first appears, by hashing: the distinct values of a list and the one of
// every item, without sorting the list (categorical's categories of its data,
// lookups of many items among a few values). A key comes as a 64-bit word:
// the key itself where it maps one to one onto words (numbers), else a hash
// that a test of the two items confirms (texts).
//
// A long list is numbered by the team in pieces, each with a table of its
// own, and the pieces' keys are then merged in list order: the numbers are
// those of one pass over the whole list, whatever the team.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "frame/scratch.hpp"
#include "frame/team.hpp"

namespace zenvol::frame {

// Open addressing with linear probing; each slot holds a key's word and its
// number. The table grows as keys come, up to `limit` keys: a few keys stay
// in the first-level cache however long the list.
class first_seen_table {
public:
    explicit first_seen_table(std::size_t limit) : limit_(limit) { rebuild(initial_slots); }

    // The number of the key of word w: an earlier key's where the words agree
    // and (unless the words decide) same(number) holds, else the next number;
    // -1 when a new key would pass the limit.
    template <class Same> [[gnu::always_inline]] std::int32_t number(std::uint64_t w, bool words_decide, Same&& same)
    {
        std::size_t k = place(w);
        for (;; k = (k + 1) & mask_) {
            const slot& s = slots_[k];
            if (s.number < 0)
                break;
            if (s.word == w && (words_decide || same(s.number)))
                return s.number;
        }
        if (count_ == limit_)
            return -1;
        const auto made = static_cast<std::int32_t>(count_++);
        slots_[k] = slot{w, made};
        if (2 * count_ > slots_.size())
            rebuild(2 * slots_.size());
        return made;
    }

    // The number of an equal key, or -1; the table is left as it is.
    template <class Same>
    [[gnu::always_inline]] std::int32_t find(std::uint64_t w, bool words_decide, Same&& same) const
    {
        for (std::size_t k = place(w);; k = (k + 1) & mask_) {
            const slot& s = slots_[k];
            if (s.number < 0)
                return -1;
            if (s.word == w && (words_decide || same(s.number)))
                return s.number;
        }
    }

    std::size_t size() const { return count_; }

private:
    struct slot {
        std::uint64_t word;
        std::int32_t number; // -1: empty
    };
    // 16 KB: a hundred keys seldom share a slot, so a lookup rarely probes twice.
    static constexpr std::size_t initial_slots = 1024;

    std::size_t place(std::uint64_t w) const { return static_cast<std::size_t>((w * 0x9E3779B97F4A7C15ull) >> shift_); }

    void rebuild(std::size_t size)
    {
        scratch<slot> old = std::move(slots_);
        slots_.resize(size);
        std::fill(slots_.begin(), slots_.end(), slot{0, -1});
        mask_ = size - 1;
        shift_ = 64 - __builtin_ctzll(size);
        for (const slot& s : old)
            if (s.number >= 0) {
                std::size_t k = place(s.word);
                while (slots_[k].number >= 0)
                    k = (k + 1) & mask_;
                slots_[k] = s;
            }
    }

    scratch<slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
    std::size_t limit_;
};

// The keys of the items [0, n) of a list, numbered in order of first
// appearance across the list, by pieces shared on the team.
class first_seen_numbering {
public:
    // ids[i] the 1-based number of item i's key within its piece, 0 for an
    // item without a key (Id holds numbers up to the limit); first() then
    // lists the distinct keys. key(i, usable) gives item i's key, a value
    // with its 64-bit `word`, and clears usable for an item without one;
    // same(a, b) tells whether keys a and b (a met first) are one key, asked
    // only where the words do not decide. False, ids partly written, when the
    // list holds more than `limit` distinct keys.
    template <class Key, class Same, class Id>
    bool number(long n, std::size_t limit, bool words_decide, int threads, Key&& key, Same&& same, Id* ids)
    {
        using K = decltype(key(0L, std::declval<bool&>()));
        const long pieces = threads > 1 ? std::clamp(n / min_piece, 1L, 4L * threads) : 1;
        bounds_.resize(static_cast<std::size_t>(pieces) + 1);
        for (long p = 0; p <= pieces; ++p)
            bounds_[static_cast<std::size_t>(p)] = n * p / pieces;
        // Each piece's distinct keys as met, and the items where they stand.
        std::vector<std::vector<K>> local_keys(static_cast<std::size_t>(pieces));
        std::vector<std::vector<long>> local_first(static_cast<std::size_t>(pieces));
        std::atomic<bool> too_many{false};
        auto number_piece = [&](int p) {
            const long from = bounds_[static_cast<std::size_t>(p)], to = bounds_[static_cast<std::size_t>(p) + 1];
            std::vector<K>& keys = local_keys[static_cast<std::size_t>(p)];
            std::vector<long>& firsts = local_first[static_cast<std::size_t>(p)];
            first_seen_table table(limit);
            for (long i = from; i < to;) {
                // Keys met before, in a loop without calls; a new key leaves it.
                K k{};
                bool found = false;
                for (; i < to; ++i) {
                    bool usable = true;
                    k = key(i, usable);
                    if (!usable) {
                        ids[i] = 0;
                        continue;
                    }
                    const std::int32_t e = table.find(k.word, words_decide, [&](std::int32_t m) {
                        return same(keys[static_cast<std::size_t>(m)], k);
                    });
                    if (e < 0) {
                        found = true;
                        break;
                    }
                    ids[i] = static_cast<Id>(e + 1);
                }
                if (!found)
                    break;
                if (too_many.load(std::memory_order_relaxed))
                    return;
                const std::int32_t e = table.number(k.word, words_decide, [](std::int32_t) { return false; });
                if (e < 0) {
                    too_many.store(true, std::memory_order_relaxed);
                    return;
                }
                keys.push_back(k);
                firsts.push_back(i);
                ids[i] = static_cast<Id>(e + 1);
                ++i;
            }
        };
        if (pieces == 1)
            number_piece(0);
        else
            share_tasks(static_cast<int>(pieces), threads, number_piece);
        if (too_many.load())
            return false;
        // The pieces' keys in list order: each key's first piece, then its place there.
        first_.clear();
        keys_.assign(static_cast<std::size_t>(pieces), {});
        std::vector<K> merged_keys;
        first_seen_table merged(limit);
        for (std::size_t p = 0; p < local_keys.size(); ++p)
            for (std::size_t j = 0; j < local_keys[p].size(); ++j) {
                const K& k = local_keys[p][j];
                const std::int32_t e = merged.number(k.word, words_decide, [&](std::int32_t m) {
                    return same(merged_keys[static_cast<std::size_t>(m)], k);
                });
                if (e < 0)
                    return false;
                if (static_cast<std::size_t>(e) == first_.size()) {
                    merged_keys.push_back(k);
                    first_.push_back(local_first[p][j]);
                }
                keys_[p].push_back(e);
            }
        threads_ = threads;
        return true;
    }

    // The item where each distinct key first appears, keys in that order.
    const std::vector<long>& first() const { return first_; }

    // codes[i] = code[the key of ids[i]] for every item numbered, 0 for an
    // item without a key; codes may be ids.
    template <class Id> void renumber(const Id* ids, std::int64_t* codes, const std::vector<std::int64_t>& code) const
    {
        const std::size_t pieces = keys_.size();
        std::vector<std::vector<std::int64_t>> maps(pieces);
        for (std::size_t p = 0; p < pieces; ++p) {
            maps[p].reserve(keys_[p].size() + 1);
            maps[p].push_back(0);
            for (std::int32_t k : keys_[p])
                maps[p].push_back(code[static_cast<std::size_t>(k)]);
        }
        auto renumber_piece = [&](int p) {
            const std::int64_t* map = maps[static_cast<std::size_t>(p)].data();
            const long from = bounds_[static_cast<std::size_t>(p)], to = bounds_[static_cast<std::size_t>(p) + 1];
            for (long i = from; i < to; ++i)
                codes[i] = map[ids[i]];
        };
        if (pieces == 1)
            renumber_piece(0);
        else
            share_tasks(static_cast<int>(pieces), threads_, renumber_piece);
    }

private:
    // Items a piece is given at least: its table and merge cost little beside them.
    static constexpr long min_piece = 16384;

    std::vector<long> bounds_;
    std::vector<std::vector<std::int32_t>> keys_;
    std::vector<long> first_;
    int threads_ = 1;
};

} // namespace zenvol::frame
