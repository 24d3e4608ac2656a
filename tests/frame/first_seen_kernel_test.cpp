// The numbering of distinct keys in order of first appearance, by pieces on
// a team, against a plain map over the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "frame/first_seen.hpp"

using namespace zenvol;

namespace {

struct item_key {
    std::uint64_t word;
    int value;
};

// Every item's key (value), or none for a negative value: the first items
// of the keys, and each item's 1-based number among them (0 for none).
void plain_numbering(const std::vector<int>& values, std::vector<long>& first, std::vector<std::int64_t>& numbers)
{
    std::map<int, std::int64_t> seen;
    first.clear();
    numbers.assign(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 0)
            continue;
        auto [at, added] = seen.emplace(values[i], static_cast<std::int64_t>(first.size()) + 1);
        if (added)
            first.push_back(static_cast<long>(i));
        numbers[i] = at->second;
    }
}

// Words that stand for the keys one to one, and words that many keys share
// (so that equal words must be told apart by the keys); pieces for teams of
// one to eight; 64-bit numbers renumbered in place and 16-bit ones apart.
TEST(first_seen, numbers_keys_as_one_pass_over_the_list)
{
    std::mt19937_64 g(7);
    for (long n : {0L, 1L, 100L, 40000L, 250000L})
        for (int distinct : {1, 30, 3000})
            for (bool words_decide : {true, false}) {
                std::vector<int> values(static_cast<std::size_t>(n));
                for (int& v : values)
                    v = static_cast<int>(g() % static_cast<std::uint64_t>(distinct + 1)) - 1;
                std::vector<long> first;
                std::vector<std::int64_t> expected;
                plain_numbering(values, first, expected);
                auto key = [&](long i, bool& usable) {
                    const int v = values[static_cast<std::size_t>(i)];
                    usable = v >= 0;
                    return item_key{words_decide ? static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v % 7), v};
                };
                auto same = [](const item_key& a, const item_key& b) { return a.value == b.value; };
                for (int threads : {1, 2, 3, 8}) {
                    frame::first_seen_numbering wide, narrow;
                    std::vector<std::int64_t> codes(values.size());
                    std::vector<std::uint16_t> ids(values.size());
                    ASSERT_TRUE(wide.number(n, 100000, words_decide, threads, key, same, codes.data()));
                    ASSERT_TRUE(narrow.number(n, 65535, words_decide, threads, key, same, ids.data()));
                    EXPECT_EQ(wide.first(), first);
                    EXPECT_EQ(narrow.first(), first);
                    std::vector<std::int64_t> code(first.size());
                    for (std::size_t k = 0; k < code.size(); ++k)
                        code[k] = static_cast<std::int64_t>(k) + 1;
                    wide.renumber(codes.data(), codes.data(), code);
                    EXPECT_EQ(codes, expected) << n << " items, " << threads << " threads";
                    std::vector<std::int64_t> from_narrow(values.size());
                    narrow.renumber(ids.data(), from_narrow.data(), code);
                    EXPECT_EQ(from_narrow, expected) << n << " items, " << threads << " threads";
                }
            }
}

TEST(first_seen, stops_past_the_limit)
{
    const long n = 100000;
    std::vector<int> values(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<int>(i % 5000);
    auto key = [&](long i, bool&) {
        return item_key{static_cast<std::uint64_t>(values[static_cast<std::size_t>(i)]), 0};
    };
    auto same = [](const item_key&, const item_key&) { return true; };
    std::vector<std::int64_t> codes(static_cast<std::size_t>(n));
    for (int threads : {1, 4}) {
        frame::first_seen_numbering numbering;
        EXPECT_FALSE(numbering.number(n, 4999, true, threads, key, same, codes.data()));
        EXPECT_TRUE(numbering.number(n, 5000, true, threads, key, same, codes.data()));
        EXPECT_EQ(numbering.first().size(), 5000u);
    }
}

// A table that grows from its first size keeps every key's number.
TEST(first_seen, table_keeps_numbers_as_it_grows)
{
    frame::first_seen_table table(100000);
    auto none = [](std::int32_t) { return false; };
    for (std::uint64_t w = 0; w < 50000; ++w)
        ASSERT_EQ(table.number(w * 1024, true, none), static_cast<std::int32_t>(w));
    for (std::uint64_t w = 0; w < 50000; ++w)
        ASSERT_EQ(table.find(w * 1024, true, none), static_cast<std::int32_t>(w));
    EXPECT_EQ(table.find(3, true, none), -1);
    EXPECT_EQ(table.size(), 50000u);
}

} // namespace
