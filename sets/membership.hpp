#pragma once
// Membership of the elements (rows) of A in B, for operands of one class:
// whether each is found and at which position of B, the first one or, with
// 'legacy', the last one. Equality is the class's own: IEEE for floating
// values (a NaN equals nothing, -0 equals +0), both parts of a complex value,
// bytes for texts. B goes once into a hash table of its distinct keys with
// their first (last) position, so each element of A costs one lookup
// instead of a scan of B; small operands are scanned as they are.
#include <algorithm>
#include <bit>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/element_rules.hpp"
#include "frame/scratch.hpp"
#include "frame/team.hpp"
#include "sets/bit_counts.hpp"
#include "sets/teams.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::sets {

// Below this many element tests a plain scan is the faster way.
inline constexpr double membership_scan_limit = 4096;

inline std::uint64_t mix_bits(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// A hash that agrees with the class's equality: -0 and +0 hash alike.
template <class T> std::uint64_t member_hash(const T& v)
{
    if constexpr (is_complex_v<T>) {
        return mix_bits(member_hash(v.real()) + 0x9e3779b97f4a7c15ULL * member_hash(v.imag()));
    } else if constexpr (std::is_same_v<T, double>) {
        return mix_bits(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v));
    } else if constexpr (std::is_same_v<T, float>) {
        return mix_bits(std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::hash<std::string_view>{}(v);
    } else {
        return mix_bits(static_cast<std::uint64_t>(v));
    }
}

// Open addressing with linear probing over positions of B: each slot holds
// the position (+1) of the element or row whose key it stands for, and that
// key's hash, so that a probe reads B only when the hashes agree. The slots
// are scratch kept across calls (a table of a long B is tens of megabytes).
class position_table {
public:
    explicit position_table(long n)
    {
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(n) * 2)
            size *= 2;
        slots_.resize(size);
        std::fill(slots_.begin(), slots_.end(), entry{0, 0});
        mask_ = size - 1;
    }
    // The slot of a key with hash h: the one holding an equal key, or an empty one.
    // hash_decides: equal hashes are equal keys (the hash is one to one).
    template <class Equal> long& slot(std::uint64_t h, bool hash_decides, Equal&& equal_at)
    {
        std::size_t k = static_cast<std::size_t>(h) & mask_;
        while (slots_[k].position != 0 &&
               (slots_[k].hash != h || !(hash_decides || equal_at(slots_[k].position - 1))))
            k = (k + 1) & mask_;
        slots_[k].hash = h;
        return slots_[k].position;
    }
    // The position (+1) of an equal key, or 0; the table is left as it is.
    template <class Equal> long find(std::uint64_t h, bool hash_decides, Equal&& equal_at) const
    {
        std::size_t k = static_cast<std::size_t>(h) & mask_;
        while (slots_[k].position != 0) {
            if (slots_[k].hash == h && (hash_decides || equal_at(slots_[k].position - 1)))
                return slots_[k].position;
            k = (k + 1) & mask_;
        }
        return 0;
    }
    void prefetch(std::uint64_t h) const { __builtin_prefetch(&slots_[static_cast<std::size_t>(h) & mask_]); }

private:
    struct entry {
        std::uint64_t hash;
        long position;
    };
    frame::scratch<entry> slots_;
    std::size_t mask_ = 0;
};

// LIA false and LOCB 0 for n entries, where a search writes only what it finds.
inline void clear_membership(long n, bool* lia, double* locb)
{
    std::fill_n(lia, n, false);
    if (locb)
        std::fill_n(locb, n, 0.0);
}

// A filter of B's hashes, two to four bytes per key: where it says no, no key of B
// has the hash. Its two bits of a hash lie in one word, a single read, and
// the filter of a long B is small enough for the caches where the table of
// its keys is not: the elements of A it turns away (most, where few are
// found) never wait on the table.
class hash_filter {
public:
    explicit hash_filter(long n)
    {
        std::size_t words = 1;
        while (words * 4 < static_cast<std::size_t>(n))
            words *= 2;
        words_.resize(words);
        std::fill(words_.begin(), words_.end(), std::uint64_t(0));
        mask_ = words - 1;
    }
    void add(std::uint64_t h) { words_[word(h)] |= bits(h); }
    [[gnu::always_inline]] bool may_hold(std::uint64_t h) const
    {
        const std::uint64_t b = bits(h);
        return (words_[word(h)] & b) == b;
    }
    [[gnu::always_inline]] void prefetch(std::uint64_t h) const { __builtin_prefetch(&words_[word(h)]); }

private:
    // Bits of the hash apart from the low ones that place a key in the table.
    std::size_t word(std::uint64_t h) const { return static_cast<std::size_t>(h >> 26) & mask_; }
    static std::uint64_t bits(std::uint64_t h) { return (std::uint64_t(1) << (h >> 58)) | (std::uint64_t(1) << ((h >> 52) & 63)); }
    frame::scratch<std::uint64_t> words_;
    std::size_t mask_ = 0;
};

// From this many keys of B on the filter pays: a shorter B's table stays in
// the caches.
inline constexpr long membership_filter_from = 32768;

// B's keys placed once: the table of each key's first (last) position and,
// for a long B, the filter of their hashes. Where hash_decides, the hash is
// one to one and B is not read again to confirm a match (a random read of a
// long B per element found). Lookups only read it: pieces of A may be
// searched at once.
class placed_keys {
public:
    // key_b(j, usable) hashes item j of B and clears usable for one that
    // equals nothing (a NaN in it); same(j, p) tests items j and p of B.
    template <class Same, class KeyB>
    placed_keys(long n_b, bool legacy, bool hash_decides, Same&& same, KeyB&& key_b)
        : table_(n_b), filtered_(n_b >= membership_filter_from), filter_(filtered_ ? n_b : 0),
          hash_decides_(hash_decides)
    {
        // The slot of the element a few places ahead is fetched while this one
        // is placed: a long B's table is far larger than the caches.
        constexpr long ahead = 24;
        for (long j = 0; j < n_b; ++j) {
            if (j + ahead < n_b) {
                bool u = true;
                table_.prefetch(key_b(j + ahead, u));
            }
            bool usable = true;
            const std::uint64_t h = key_b(j, usable);
            if (!usable)
                continue;
            long& s = table_.slot(h, hash_decides, [&](long p) { return same(j, p); });
            if (s == 0 || legacy)
                s = j + 1;
            if (filtered_)
                filter_.add(h);
        }
    }

    // found(i, s) for every item i of A in [from, to): s the position (+1) in
    // B of an equal key, 0 for none. key_a(i, usable) hashes item i of A as
    // key_b does B's; equal(i, p) tests item i of A against item p of B.
    //
    // Each hash of A is made once, when its first line is fetched (the
    // filter's word, else the table's slot), and kept in a ring until its
    // lookup; with the filter, the table's slot is fetched `near` places
    // ahead for the elements the filter lets through.
    template <class Equal, class KeyA, class Found>
    void search(long from, long to, Equal&& equal, KeyA&& key_a, Found&& found) const
    {
        constexpr long ring = 64, far = 48, near = 16;
        static_assert(far < ring && near < far);
        std::uint64_t hashes[ring];
        bool usable_at[ring], pass[ring];
        auto fetch = [&](long i) {
            const long r = i % ring;
            usable_at[r] = true;
            hashes[r] = key_a(i, usable_at[r]);
            if (filtered_)
                filter_.prefetch(hashes[r]);
            else
                table_.prefetch(hashes[r]);
        };
        auto sift = [&](long i) {
            const long r = i % ring;
            pass[r] = usable_at[r] && filter_.may_hold(hashes[r]);
            if (pass[r])
                table_.prefetch(hashes[r]);
        };
        for (long i = from; i < std::min(from + far, to); ++i)
            fetch(i);
        if (filtered_)
            for (long i = from; i < std::min(from + near, to); ++i)
                sift(i);
        for (long i = from; i < to; ++i) {
            if (i + far < to)
                fetch(i + far);
            if (filtered_ && i + near < to)
                sift(i + near);
            const long r = i % ring;
            long s = 0;
            if (usable_at[r] && (!filtered_ || pass[r]))
                s = table_.find(hashes[r], hash_decides_, [&](long p) { return equal(i, p); });
            found(i, s);
        }
    }

private:
    position_table table_;
    bool filtered_;
    hash_filter filter_;
    bool hash_decides_;
};

// The search both modes share, over n_a items of A and n_b of B: equal(i, j)
// tests item i of A against item j of B, same(j, p) two items of B;
// key_a(i, usable) and key_b(j, usable) hash an item and clear usable for
// one that equals nothing (a NaN in it). Small operands are scanned; the
// lookups of a long A are shared by the team.
template <class Equal, class Same, class KeyA, class KeyB>
void membership_search(long n_a, long n_b, bool legacy, bool* lia, double* locb, Equal&& equal, Same&& same,
                       KeyA&& key_a, KeyB&& key_b, bool hash_decides = false)
{
    if (n_a == 0 || n_b == 0 || double(n_a) * double(n_b) <= membership_scan_limit)
        clear_membership(n_a, lia, locb);
    if (n_a == 0 || n_b == 0)
        return;
    if (double(n_a) * double(n_b) <= membership_scan_limit) {
        for (long i = 0; i < n_a; ++i)
            for (long j = 0; j < n_b; ++j)
                if (equal(i, j)) {
                    lia[i] = true;
                    if (locb)
                        locb[i] = double(j + 1);
                    if (!legacy)
                        break;
                }
        return;
    }
    const placed_keys keys(n_b, legacy, hash_decides, same, key_b);
    share_items(n_a, [&](long from, long to) {
        keys.search(from, to, equal, key_a, [&](long i, long s) {
            lia[i] = s != 0;
            if (locb)
                locb[i] = double(s);
        });
    });
}

// Integers whose values in B span a range not much wider than the operands:
// one bit per value of the range tells whether B holds it, and beside each
// 32 of them the count of B's distinct values below: a value's rank among
// them, by which a list holds each value's first (last) position. A quarter
// byte per value of the range, where a position per value took four: the
// table of a span of 1e7 (2.5 MB) stays in the caches, which a random
// lookup per element of A missed at 40 MB. The lookups do not branch on
// what they find (a tenth found mispredicts a branch every few elements,
// and each one drops the reads under way).
template <class T>
bool membership_by_table(const T* a, long na, const T* b, long nb, bool legacy, bool* lia, double* locb)
{
    if (na == 0 || nb == 0 || double(na) * double(nb) <= membership_scan_limit)
        return false;
    T lo = b[0], hi = b[0];
    for (long j = 1; j < nb; ++j) {
        lo = b[j] < lo ? b[j] : lo;
        hi = b[j] > hi ? b[j] : hi;
    }
    const std::uint64_t base = static_cast<std::uint64_t>(lo);
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - base;
    if (span >= 8 * static_cast<std::uint64_t>(na + nb) || nb >= 0xffffffffL)
        return false;
    struct word {
        std::uint32_t bits;  // value 32 w + k of the range is in B when bit k is set
        std::uint32_t below; // B's distinct values below 32 w
    };
    // One word more than the range needs: a value outside it is looked up as
    // span + 1, which B lacks.
    frame::scratch<word> words(static_cast<std::size_t>(span / 32) + 2);
    for (word& w : words)
        w = {0, 0};
    // The word of a value a few places ahead is fetched while this one is set.
    constexpr long ahead = 16;
    auto offset = [&](const T& v) { return static_cast<std::uint64_t>(v) - base; };
    for (long j = 0; j < nb; ++j) {
        if (j + ahead < nb)
            __builtin_prefetch(&words[static_cast<std::size_t>(offset(b[j + ahead]) / 32)]);
        const std::uint64_t k = offset(b[j]);
        words[static_cast<std::size_t>(k / 32)].bits |= std::uint32_t(1) << (k % 32);
    }
    std::uint32_t distinct = 0;
    for (word& w : words) {
        w.below = distinct;
        distinct += count_bits(w.bits);
    }
    // The rank of a value of the range among B's, and whether B holds it.
    auto rank = [&](std::uint64_t k, bool& held) {
        const word w = words[static_cast<std::size_t>(k / 32)];
        held = (w.bits >> (k % 32) & 1) != 0;
        return w.below + count_bits(w.bits & ((std::uint32_t(1) << (k % 32)) - 1));
    };
    // Positions by rank, and a 0 after them for the values B lacks.
    frame::scratch<std::uint32_t> first(locb ? std::size_t(distinct) + 1 : 0);
    if (locb) {
        std::fill(first.begin(), first.end(), 0u);
        for (long j = 0; j < nb; ++j) {
            bool held;
            std::uint32_t& s = first[rank(offset(b[j]), held)];
            if (s == 0 || legacy)
                s = static_cast<std::uint32_t>(j + 1);
        }
    }
    // A value outside B's range wraps to above the span.
    auto place = [&](long i) {
        const std::uint64_t k = offset(a[i]);
        return k <= span ? k : span + 1;
    };
    share_items(na, [&](long from, long to) {
        for (long i = from; i < to; ++i) {
            bool held;
            const std::uint32_t r = rank(place(i), held);
            lia[i] = held;
            if (locb)
                locb[i] = double(first[held ? r : distinct]);
        }
    });
    return true;
}

// Element mode: lia and locb (when not null) hold one entry per element of
// A, each written here (false and 0 where nothing is found).
template <class T>
void membership_elements(const T* a, long na, const T* b, long nb, bool legacy, bool* lia, double* locb)
{
    if constexpr (std::is_integral_v<T>) {
        if (membership_by_table(a, na, b, nb, legacy, lia, locb))
            return;
    }
    auto key = [](const T& v, bool& usable) {
        usable = !rules::is_nan(v);
        return member_hash(v);
    };
    // The hash of a number of at most 64 bits is one to one (a bijective mix of
    // its bits, -0 read as +0, NaN never looked up).
    constexpr bool one_to_one = std::is_arithmetic_v<T> && sizeof(T) <= 8;
    membership_search(
        na, nb, legacy, lia, locb, [&](long i, long j) { return a[i] == b[j]; },
        [&](long j, long p) { return b[j] == b[p]; }, [&](long i, bool& u) { return key(a[i], u); },
        [&](long j, bool& u) { return key(b[j], u); }, one_to_one);
}

// Rows mode, A and B of one column count (also none): lia and locb hold one
// entry per row of A, each written here. Every column is compared; a row holding a NaN equals no row.
template <class T>
void membership_rows(const matrix<T>& a, const matrix<T>& b, bool legacy, bool* lia, double* locb)
{
    const long ra = a.rows(), rb = b.rows(), cols = a.cols();
    const T* pa = a.data();
    const T* pb = b.data();
    auto equal_rows = [&](const T* x, long rx, long i, long j) {
        bool equal = true;
        for (long k = 0; k < cols; ++k)
            equal = (x[i + k * rx] == pb[j + k * rb]) && equal;
        return equal;
    };
    auto row_key = [&](const T* x, long rx, long i, bool& usable) {
        std::uint64_t h = 0x84222325cbf29ce4ULL;
        for (long k = 0; k < cols; ++k) {
            const T& v = x[i + k * rx];
            usable = usable && !rules::is_nan(v);
            h = mix_bits(h ^ member_hash(v)) + std::uint64_t(k);
        }
        return h;
    };
    membership_search(
        ra, rb, legacy, lia, locb, [&](long i, long j) { return equal_rows(pa, ra, i, j); },
        [&](long j, long p) { return equal_rows(pb, rb, j, p); },
        [&](long i, bool& u) { return row_key(pa, ra, i, u); }, [&](long j, bool& u) { return row_key(pb, rb, j, u); });
}

} // namespace zenvol::sets
