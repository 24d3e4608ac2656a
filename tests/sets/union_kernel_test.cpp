// union asked for C alone, for integer and real floating operands, sorts the
// joined values itself instead of going through unique: on random data with
// duplicates, the extremes of each class, NaNs, infinities and zeros of both
// signs it must give exactly (bit for bit) the C of the full call (C, ia and
// ib through unique), and for integers that of a plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "frame/frame.hpp"
#include "sets/set_values.hpp"
#include "sets/sets.hpp"
#include "sets/teams.hpp"

using namespace zenvol;
using zenvol::testing_values::make_value;

namespace {

template <class T> class UnionAloneC : public ::testing::Test {};
using union_integer_classes = ::testing::Types<int16, int32, int64, uint16, uint32, uint64>;
TYPED_TEST_SUITE(UnionAloneC, union_integer_classes);

template <class T> std::vector<T> union_draw(std::mt19937_64& g, long n, long spread)
{
    std::vector<T> v(static_cast<std::size_t>(n));
    for (T& x : v) {
        const auto r = g() % static_cast<std::uint64_t>(spread + 2);
        if (r == 0)
            x = std::numeric_limits<T>::min();
        else if (r == 1)
            x = std::numeric_limits<T>::max();
        else
            x = static_cast<T>(static_cast<long>(r) - spread / 2);
    }
    return v;
}

template <class T> std::vector<T> union_elements(const W& value)
{
    const auto& m = value->get<matrix<T>>();
    return std::vector<T>(m.begin(), m.end());
}

TYPED_TEST(UnionAloneC, MatchesTheFullCallAndASortedSet)
{
    using T = TypeParam;
    std::mt19937_64 g(5);
    // (rows of A, elements of A, rows of B, elements of B): rows give a row C,
    // anything else a column; empty operands on either side.
    const std::vector<std::array<long, 4>> shapes{
        {1, 1, 1, 1}, {1, 40, 1, 25}, {40, 40, 1, 25}, {1, 0, 1, 3000}, {0, 0, 0, 0}, {1, 5000, 1, 5000}};
    for (const auto& s : shapes) {
        const std::vector<T> a = union_draw<T>(g, s[1], 50), b = union_draw<T>(g, s[3], 50);
        auto shaped = [](const std::vector<T>& v, long rows) {
            return make_value<T>(v, rows, rows == 0 ? 0 : static_cast<long>(v.size()) / rows);
        };
        Ins in{shaped(a, s[0]), shaped(b, s[2])};
        Outs alone = frame::fresh_slots(1), full = frame::fresh_slots(3);
        builtin_union(in, alone);
        builtin_union(in, full);

        std::set<T> all(a.begin(), a.end());
        all.insert(b.begin(), b.end());
        const std::vector<T> expected(all.begin(), all.end());
        EXPECT_EQ(union_elements<T>(alone[0]), expected) << s[1] << " and " << s[3];
        EXPECT_EQ(union_elements<T>(full[0]), expected) << s[1] << " and " << s[3];
        EXPECT_EQ(alone[0]->type, class_code_v<T>);
        EXPECT_EQ(alone[0]->base()->dims(), full[0]->base()->dims()) << s[1] << " and " << s[3];
    }
}

template <class T> class UnionAloneFloatC : public ::testing::Test {};
using union_float_classes = ::testing::Types<double, single>;
TYPED_TEST_SUITE(UnionAloneFloatC, union_float_classes);

TYPED_TEST(UnionAloneFloatC, MatchesTheFullCallBitForBit)
{
    using T = TypeParam;
    std::mt19937_64 g(7);
    const T special[] = {T(0), -T(0), std::numeric_limits<T>::quiet_NaN(), -std::numeric_limits<T>::quiet_NaN(),
                         std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                         std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest()};
    auto draw = [&](long n) {
        std::vector<T> v(static_cast<std::size_t>(n));
        for (T& x : v) {
            const auto r = g() % 40;
            x = r < 8 ? special[r] : static_cast<T>(static_cast<long>(r) - 20) / T(4);
        }
        return v;
    };
    for (long n : {1L, 3L, 50L, 4000L}) {
        for (int round = 0; round < 4; ++round) {
            // Round 0: B empty; round 3: B a column, so C is one too.
            const std::vector<T> a = draw(n), b = draw(round == 0 ? 0 : n / 2 + 1);
            const long b_rows = round == 3 ? static_cast<long>(b.size()) : 1;
            Ins in{make_value<T>(a, 1, static_cast<long>(a.size())),
                   make_value<T>(b, b_rows, static_cast<long>(b.size()) / b_rows)};
            Outs alone = frame::fresh_slots(1), full = frame::fresh_slots(3);
            builtin_union(in, alone);
            builtin_union(in, full);
            const std::vector<T> got = union_elements<T>(alone[0]), want = union_elements<T>(full[0]);
            ASSERT_EQ(got.size(), want.size()) << n << " round " << round;
            EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(T)), 0) << n << " round " << round;
            EXPECT_EQ(alone[0]->base()->dims(), full[0]->base()->dims()) << n << " round " << round;
        }
    }
}

// From item_team_from elements of A and B together, a team sorts A and B at
// once and merges their runs: the same C (bit for bit), ia and ib, and the
// same shapes, as one thread's unique of the join, with NaN, both zeros and
// many duplicates, on either side of that length, rows and columns.
template <class T> void expect_team_union_as_one_thread(std::mt19937_64& g)
{
    const long from = sets::item_team_from;
    auto draw = [&](long n, long shift) {
        std::vector<T> v(static_cast<std::size_t>(n));
        for (T& x : v) {
            const auto r = g() % 400;
            if constexpr (std::is_floating_point_v<T>)
                if (r < 3) {
                    x = r == 0 ? std::numeric_limits<T>::quiet_NaN() : r == 1 ? -T(0) : T(0);
                    continue;
                }
            x = static_cast<T>(shift + long(g() % 3000));
        }
        return v;
    };
    for (const auto& [na, nb] : {std::pair{from / 2, from / 2 - 1}, std::pair{from / 2, from / 2},
                                 std::pair{60001L, 50000L}}) {
        const std::vector<T> a = draw(na, 0), b = draw(nb, 1500);
        for (bool b_column : {false, true})
            for (std::size_t slots : {2, 3}) {
                Outs runs[2];
                for (int threads : {1, 4}) {
                    const testing_values::pinned_team team(threads);
                    Ins in{make_value<T>(a, 1, na), b_column ? make_value<T>(b, nb, 1) : make_value<T>(b, 1, nb)};
                    runs[threads == 4] = frame::fresh_slots(slots);
                    builtin_union(in, runs[threads == 4]);
                }
                const std::vector<T> c1 = union_elements<T>(runs[0][0]), c4 = union_elements<T>(runs[1][0]);
                ASSERT_EQ(c1.size(), c4.size()) << na << " " << b_column << " " << slots;
                EXPECT_EQ(std::memcmp(c1.data(), c4.data(), c1.size() * sizeof(T)), 0) << na << " " << b_column;
                for (std::size_t k = 0; k < slots; ++k)
                    EXPECT_EQ(runs[0][k]->base()->dims(), runs[1][k]->base()->dims()) << na << " slot " << k;
                for (std::size_t k = 1; k < slots; ++k) {
                    const auto &p1 = runs[0][k]->get<matrix<double>>(), &p4 = runs[1][k]->get<matrix<double>>();
                    ASSERT_EQ(p1.numel(), p4.numel()) << na << " slot " << k;
                    EXPECT_TRUE(std::equal(p1.begin(), p1.end(), p4.begin())) << na << " " << b_column << " slot " << k;
                }
            }
    }
}

TEST(UnionOnATeam, MatchesOneThread)
{
    std::mt19937_64 g(9);
    expect_team_union_as_one_thread<double>(g);
    expect_team_union_as_one_thread<single>(g);
    expect_team_union_as_one_thread<int32>(g);
}

} // namespace
