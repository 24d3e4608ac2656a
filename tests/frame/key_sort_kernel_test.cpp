// The team's key sort against the standard sort, and the scratch pool.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "frame/team.hpp"
#include "zenvol/types.hpp"

using namespace zenvol;

namespace {

// Keys of three kinds: many equal words (ranges found by search), spread
// words (ranges found by the table of leading digits), and a cluster of
// close keys with a few far outliers (a span the table cannot cut evenly).
enum class spread { duplicates, wide, clustered };
template <class K> K draw_key(std::mt19937_64& g, spread kind = spread::duplicates)
{
    if constexpr (std::is_same_v<K, frame::wide_key>) {
        switch (kind) {
        case spread::duplicates: return K{g() % 5, g() % 7}; // ties of hi, whole duplicates
        case spread::wide: return K{g() % 8 == 0 ? 42 : g(), g()}; // an eighth tie in hi
        case spread::clustered: return K{g() % 1000 == 0 ? g() : g() % 4096, g() % 5};
        }
    } else {
        switch (kind) {
        case spread::duplicates: return static_cast<K>(g() % 3 == 0 ? g() % 4 : g()); // beside spread values
        case spread::wide: return static_cast<K>(g());
        case spread::clustered: return static_cast<K>(g() % 1000 == 0 ? g() : 100 + g() % 4096);
        }
    }
    return K{};
}

template <class K> bool before(const K& x, const K& y)
{
    if constexpr (std::is_same_v<K, frame::wide_key>)
        return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo);
    else
        return x < y;
}

template <class K> bool same(const std::vector<K>& x, const std::vector<K>& y)
{
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const K& a, const K& b) {
               return !before(a, b) && !before(b, a);
           });
}

template <class K> class TeamKeySort : public ::testing::Test {};
using key_types = ::testing::Types<std::uint64_t, frame::wide_key, int32, int16, uint32, int64>;
TYPED_TEST_SUITE(TeamKeySort, key_types);

// Every number of ranges (more than threads too, more than a byte holds,
// ranges of no key), keys of each kind, give the standard sort's result in
// both directions.
TYPED_TEST(TeamKeySort, RangesSortedAsOneSort)
{
    using K = TypeParam;
    std::mt19937_64 g(11);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    for (spread kind : {spread::duplicates, spread::wide, spread::clustered})
        for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(1000), std::size_t(30011)})
            for (int ranges : {1, 2, 3, 4, 5, 8, 9, 300})
                for (bool ascending : {true, false}) {
                    if (std::is_same_v<K, frame::wide_key> && !ascending)
                        continue;
                    std::vector<K> keys(n);
                    for (K& k : keys)
                        k = draw_key<K>(g, kind);
                    std::vector<K> expected = keys;
                    std::sort(expected.begin(), expected.end(),
                              [&](const K& x, const K& y) { return ascending ? before(x, y) : before(y, x); });
                    frame::sort_keys_in_ranges(keys.data(), n, ranges, ascending);
                    ASSERT_TRUE(same(keys, expected)) << n << " keys of kind " << int(kind) << ", " << ranges
                                                      << " ranges, ascending " << ascending;
                }
    omp_set_num_threads(saved);
}

// The sorter itself on one thread and on several; the team from its length on.
TEST(TeamKeySort, SorterGivesOneResultForAnyTeam)
{
    std::mt19937_64 g(12);
    std::vector<std::uint64_t> keys(600011);
    for (auto& k : keys)
        k = draw_key<std::uint64_t>(g);
    std::vector<std::uint64_t> one = keys, many = keys;
    const int saved = omp_get_max_threads();
    frame::key_sorter sorter;
    omp_set_num_threads(1);
    EXPECT_EQ(frame::key_sort_team(std::size_t(1) << 30, 8), 1);
    sorter(one.data(), one.size());
    omp_set_num_threads(6);
    // The team is sized to the cores that other work leaves: here as on a quiet machine.
    frame::pin_free_cores(6);
    EXPECT_GT(frame::key_sort_team(std::size_t(1) << 30, 8), 1);
    EXPECT_EQ(frame::key_sort_team(1000, 8), 1);
    sorter(many.data(), many.size());
    frame::pin_free_cores(1);
    EXPECT_EQ(frame::key_sort_team(std::size_t(1) << 30, 8), 1);
    frame::pin_free_cores(0);
    omp_set_num_threads(saved);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(one, keys);
    EXPECT_EQ(many, keys);
}

// Keys whose leading bits cluster, spread or tie in every way the radix sort
// distinguishes: its result is the standard sort's around the length it
// starts from, on both sides of the length from which its digits narrow
// (its keys outgrow the second-level cache), up to where words go back to
// the vector sort.
TEST(RadixKeySort, MatchesTheStandardSort)
{
    std::mt19937_64 g(13);
    auto ordered_double = [&] {
        std::normal_distribution<double> d;
        const double x = d(g);
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return (b >> 63) ? ~b : b | (std::uint64_t(1) << 63);
    };
    // Each draws the key of place i of n.
    const std::vector<std::pair<const char*, std::function<std::uint64_t(std::size_t, std::size_t)>>> kinds = {
        {"spread", [&](std::size_t, std::size_t) { return g(); }},
        {"doubles", [&](std::size_t, std::size_t) { return ordered_double(); }},
        {"few values", [&](std::size_t, std::size_t) { return g() % 5; }},
        {"small range", [&](std::size_t, std::size_t) { return g() % 100000; }},
        // One large key: every other key shares the window and differs below it.
        {"one far key", [&](std::size_t i, std::size_t) { return i == 7 ? ~std::uint64_t(0) : g() % 1000003; }},
        {"words", [&](std::size_t i, std::size_t) { return (g() % 3000) << 32 | i; }},
        {"descending", [&](std::size_t i, std::size_t n) { return std::uint64_t(n - i) << 20; }},
        {"all equal", [&](std::size_t, std::size_t) { return std::uint64_t(42); }},
    };
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    frame::key_sorter sorter;
    for (const auto& [name, draw] : kinds)
        for (std::size_t n : {std::size_t(20), std::size_t(2047), std::size_t(2048), std::size_t(2049),
                              std::size_t(5000), std::size_t(70001), std::size_t(200003)}) {
            std::vector<std::uint64_t> words(n);
            std::vector<frame::wide_key> wide(n), wide_lo(n);
            for (std::size_t i = 0; i < n; ++i) {
                words[i] = draw(i, n);
                wide[i] = frame::wide_key{g() % 3, words[i]};
                // The same hi everywhere: the order is lo's.
                wide_lo[i] = frame::wide_key{words[i], 5};
            }
            std::vector<std::uint64_t> expected = words;
            std::sort(expected.begin(), expected.end());
            sorter(words.data(), n);
            ASSERT_EQ(words, expected) << name << ", " << n << " words";
            for (auto* w : {&wide, &wide_lo}) {
                std::vector<frame::wide_key> want = *w;
                std::sort(want.begin(), want.end(), before<frame::wide_key>);
                sorter(w->data(), n);
                ASSERT_TRUE(same(*w, want)) << name << ", " << n << " wide keys";
            }
            // Native 8-byte integers, signed ones across zero, in both directions.
            auto native = [&]<class T>(T) {
                std::vector<T> keys(n);
                for (std::size_t i = 0; i < n; ++i)
                    keys[i] = static_cast<T>(draw(i, n));
                for (bool ascending : {true, false}) {
                    std::vector<T> got = keys, want = keys;
                    std::sort(want.begin(), want.end());
                    if (!ascending)
                        std::reverse(want.begin(), want.end());
                    sorter(got.data(), n, ascending);
                    ASSERT_EQ(got, want) << name << ", " << n << " keys of " << sizeof(T) << " bytes, ascending "
                                         << ascending;
                }
            };
            native(int64{});
            native(uint64{});
        }
    omp_set_num_threads(saved);
}

// 4-byte keys cut into buckets by their leading bits (where that beats the
// vector sort here, the sorter's way from a thousand keys on): spread, tied,
// clustered in one bucket beside a far key, few values, one value, runs
// that share a bucket's window, in both directions, on one thread and on a
// team, give the standard sort's result, by the sorter and by the buckets
// alone; so do finite singles, by their ordered bits (-0 before +0 ascending).
TEST(BucketKeySort, MatchesTheStandardSort)
{
    std::mt19937_64 g(14);
    const std::vector<std::pair<const char*, std::function<std::uint32_t(std::size_t)>>> kinds = {
        {"spread", [&](std::size_t) { return static_cast<std::uint32_t>(g()); }},
        {"few values", [&](std::size_t) { return static_cast<std::uint32_t>(g() % 7) * 1000u; }},
        {"small range", [&](std::size_t) { return static_cast<std::uint32_t>(g() % 100000); }},
        {"one far key", [&](std::size_t i) { return i == 3 ? 0x80000000u : static_cast<std::uint32_t>(g() % 1000); }},
        {"ties in a bucket", [&](std::size_t) { return static_cast<std::uint32_t>(g() % 50000) << 12; }},
        {"across zero", [&](std::size_t) { return 0x7fffff00u + static_cast<std::uint32_t>(g() % 512); }},
        {"descending", [&](std::size_t i) { return ~static_cast<std::uint32_t>(i); }},
        {"all equal", [&](std::size_t) { return 42u; }},
    };
    frame::key_sorter sorter;
    const int saved = omp_get_max_threads();
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        frame::pin_free_cores(threads);
        for (const auto& [name, draw] : kinds)
            for (std::size_t n : {std::size_t(2), std::size_t(1500), std::size_t(16385), std::size_t(70001), std::size_t(300007)}) {
                std::vector<std::uint32_t> words(n);
                for (std::size_t i = 0; i < n; ++i)
                    words[i] = draw(i);
                auto check = [&]<class T>(T) {
                    std::vector<T> keys(n);
                    std::memcpy(keys.data(), words.data(), n * sizeof(T));
                    for (bool ascending : {true, false}) {
                        std::vector<T> got = keys, want = keys;
                        std::sort(want.begin(), want.end());
                        if (!ascending)
                            std::reverse(want.begin(), want.end());
                        std::vector<T> buckets = keys;
                        sorter(got.data(), n, ascending);
                        frame::sort_keys_by_buckets(buckets.data(), n, ascending);
                        ASSERT_EQ(got, want) << name << ", " << n << " keys, ascending " << ascending << ", "
                                             << threads << " threads, " << (std::is_signed_v<T> ? "int32" : "uint32");
                        ASSERT_EQ(buckets, want) << name << ", " << n << " keys by buckets, ascending " << ascending
                                                 << ", " << threads << " threads";
                    }
                };
                check(int32{});
                check(uint32{});
                // Finite singles from the same bits: exponents all ones (NaN, infinities) cleared.
                std::vector<float> values(n);
                std::size_t negative_zeros = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    std::uint32_t b = words[i];
                    if ((b & 0x7f800000u) == 0x7f800000u)
                        b &= ~0x00800000u;
                    if (i % 97 == 0)
                        b = i % 2 ? 0x80000000u : 0; // zeros of both signs
                    std::memcpy(&values[i], &b, sizeof b);
                    negative_zeros += b == 0x80000000u;
                }
                auto bits = [](float x) {
                    std::uint32_t b;
                    std::memcpy(&b, &x, sizeof b);
                    return b >> 31 ? ~b : b | 0x80000000u;
                };
                for (bool ascending : {true, false}) {
                    std::vector<float> got = values, want = values;
                    std::sort(want.begin(), want.end(), [&](float x, float y) {
                        return ascending ? bits(x) < bits(y) : bits(y) < bits(x);
                    });
                    std::vector<float> buckets = values;
                    sorter.sort_finite(got.data(), n, ascending, negative_zeros);
                    frame::sort_keys_by_buckets(buckets.data(), n, ascending);
                    ASSERT_EQ(0, std::memcmp(got.data(), want.data(), n * sizeof(float)))
                        << name << ", " << n << " singles, ascending " << ascending << ", " << threads << " threads";
                    ASSERT_EQ(0, std::memcmp(buckets.data(), want.data(), n * sizeof(float)))
                        << name << ", " << n << " singles by buckets, ascending " << ascending << ", " << threads
                        << " threads";
                }
            }
    }
    frame::pin_free_cores(0);
    omp_set_num_threads(saved);
}

// Doubles sorted into another array by their bits: the result is the
// standard sort's by ordered bit patterns (-0 before +0 ascending, after it
// descending), for values that tie, cluster in one bucket of leading bits
// (which the sort then cuts again), are subnormal or spread over every
// exponent, on both sides of the length it starts from and of the lengths at
// which its leading bits grow, on one thread and (from the team's length on)
// on a team; NaN or an infinity anywhere leaves the output to the other sorts.
TEST(DoubleBitsSort, MatchesTheStandardSortByBits)
{
    std::mt19937_64 g(17);
    auto bits = [](double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return (b >> 63) ? ~b : b | (std::uint64_t(1) << 63);
    };
    auto from_bits = [](std::uint64_t b) {
        double x;
        std::memcpy(&x, &b, sizeof x);
        return x;
    };
    std::normal_distribution<double> normal;
    const std::vector<std::pair<const char*, std::function<double(std::size_t)>>> kinds = {
        {"normal", [&](std::size_t) { return normal(g); }},
        {"ties and zeros", [&](std::size_t) {
             static const double pool[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, -3.25};
             return g() % 3 ? pool[g() % 7] : normal(g);
         }},
        // One bucket of leading bits at every length: its keys differ only in the fraction's low bits.
        {"one bucket", [&](std::size_t) { return 1.0 + std::ldexp(double(g() % (1u << 30)), -52); }},
        {"subnormal", [&](std::size_t) { return from_bits(g() >> 12) * (g() % 2 ? 1 : -1); }},
        {"any exponent", [&](std::size_t) {
             const double x = from_bits(g());
             return std::isfinite(x) ? x : 0.0;
         }},
        {"few values", [&](std::size_t) { return double(g() % 5) - 2; }},
        {"descending", [&](std::size_t i) { return -double(i); }},
    };
    // The team of `threads` on cores taken to be free, until the end of the scope.
    struct team_of {
        int saved = omp_get_max_threads();
        explicit team_of(int threads)
        {
            omp_set_num_threads(threads);
            frame::pin_free_cores(threads);
        }
        ~team_of()
        {
            frame::pin_free_cores(0);
            omp_set_num_threads(saved);
        }
    };
    frame::key_sorter sorter;
    for (const auto& [name, draw] : kinds)
        for (std::size_t n : {std::size_t(7999), std::size_t(8000), std::size_t(8001), std::size_t(32769),
                              std::size_t(65537), std::size_t(300007), std::size_t(600011),
                              std::size_t(1) << 20}) {
            if (n == (std::size_t(1) << 20) && std::string(name) != "one bucket")
                continue; // the length at which one bucket is cut again
            std::vector<double> values(n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = draw(i);
            std::vector<std::uint64_t> want(n);
            for (std::size_t i = 0; i < n; ++i)
                want[i] = bits(values[i]);
            std::sort(want.begin(), want.end());
            for (int threads : {1, 5}) {
                const team_of team(threads);
                if (threads > 1 && frame::key_sort_team(n, 8) == 1)
                    continue;
                for (bool ascending : {true, false}) {
                    std::vector<double> got(n, 7.0);
                    const bool sorted = sorter.sort_doubles_into(values.data(), got.data(), n, ascending);
                    ASSERT_EQ(sorted, n >= 8000) << name << ", " << n;
                    if (!sorted)
                        continue;
                    for (std::size_t i = 0; i < n; ++i)
                        ASSERT_EQ(bits(got[i]), ascending ? want[i] : want[n - 1 - i])
                            << name << ", " << n << ", " << threads << " threads, ascending " << ascending
                            << ", place " << i;
                }
            }
            // NaN or an infinity at either end or in the middle: nothing is written.
            for (double odd : {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL})
                for (std::size_t at : {std::size_t(0), n / 2, n - 1}) {
                    std::vector<double> with = values, got(n, 7.0);
                    with[at] = odd;
                    ASSERT_FALSE(sorter.sort_doubles_into(with.data(), got.data(), n, true)) << name << ", " << n;
                    ASSERT_TRUE(std::all_of(got.begin(), got.end(), [](double x) { return x == 7.0; }));
                }
        }
}

// A large block given back is lent again to the next request that fits, and
// leaves the pool when it is emptied.
TEST(ScratchPool, LargeBlocksComeBackAndLeave)
{
    frame::release_kept_scratch();
    const std::size_t n = std::size_t(3) << 20;
    [[maybe_unused]] const void* first = nullptr;
    {
        frame::scratch<double> a(n);
        first = a.data();
        std::fill(a.begin(), a.end(), 1.0);
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GE(frame::kept_scratch_bytes(), n * sizeof(double));
    {
        frame::scratch<std::uint64_t> b(n - 5);
        EXPECT_EQ(static_cast<const void*>(b.data()), first);
        frame::scratch<std::uint64_t> c(n);
        EXPECT_NE(static_cast<const void*>(c.data()), first);
    }
#endif
    frame::release_kept_scratch();
    EXPECT_EQ(frame::kept_scratch_bytes(), 0u);
    // Small requests come from the heap; growing keeps nothing of the old elements.
    frame::scratch<int> s(10);
    s[9] = 4;
    s.resize(5);
    EXPECT_EQ(s.size(), 5u);
    s.resize(1 << 20);
    s[(1 << 20) - 1] = 7;
    EXPECT_EQ(s[(1 << 20) - 1], 7);
    frame::scratch<int> moved(std::move(s));
    EXPECT_EQ(moved.size(), std::size_t(1) << 20);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_THROW(frame::scratch<double>(~std::size_t(0) / 4), std::bad_array_new_length);
}

} // namespace
