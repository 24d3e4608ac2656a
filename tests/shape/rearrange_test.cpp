// rot90, repmat and repelem against their element-by-element definitions on
// random shapes, and what tables of cases cannot show: separate cell values,
// fields of empty struct arrays.
#include <gtest/gtest.h>

#include <random>

#include "library.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

// The arrays hold their own linear positions as values, so an element of a result tells where it
// came from and each test needs only the index arithmetic of its builtin.
class Rearrange : public ::testing::Test {
protected:
    zv::library lib;
    std::mt19937 rng{17};

    // Both ends are included, and lo must not exceed hi.
    long pick(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }

    // An extent of 0 gives an array without elements but with the shape asked for.
    W counting(const dim_vec& d)
    {
        long n = 1;
        for (long x : d)
            n *= x;
        std::vector<double> v(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] = static_cast<double>(i);
        return array<double>(d, v);
    }
};

// Column-major subscripts of a linear position.
dim_vec subscripts(long p, const dim_vec& d)
{
    // For extents {2, 3}, position 5 gives 5 % 2 = 1, then 5 / 2 = 2, so the subscripts are {1,
    // 2}. The tests on zero keep an empty dimension from dividing by zero.
    dim_vec s;
    for (long x : d) {
        s.push_back(x ? p % x : 0);
        p = x ? p / x : 0;
    }
    return s;
}

TEST_F(Rearrange, Rot90MatchesTheQuarterTurnOfEveryPage)
{
    for (int trial = 0; trial < 40; ++trial) {
        // Only the first extent may be 0. The page size is then 0 too, but the result has no
        // elements, so the loop that divides by it does not run.
        dim_vec d{pick(0, 70), pick(1, 70), pick(1, 3)};
        W a = counting(d);
        for (long k = 1; k <= 3; ++k) {
            Outs r = zv::call("rot90", {a, num(static_cast<double>(k))});
            const auto& m = r[0]->get<matrix<double>>();
            const long R = d[0], C = d[1], page = R * C;
            ASSERT_EQ(m.numel(), page * d[2]);
            for (long i = 0; i < m.numel(); ++i) {
                // Splits position i into the start of its page and the row and column within it.
                // The turn must leave the page alone.
                const long base = i - i % page, q = i % page, row = q % R, col = q / R;
                // Where the element lands after k quarter turns counterclockwise. On a 2 by 3
                // page, q = 4 is row 0, column 2, the top right corner: one turn takes it to 0,
                // two to 1 and three to 5. For odd k the result has C rows, hence the factor C.
                const long to = k == 1 ? base + (C - 1 - col) + C * row
                              : k == 2 ? base + (R - 1 - row) + R * (C - 1 - col)
                                       : base + col + C * (R - 1 - row);
                // The map takes each input position to a different result position and the counts
                // are equal, so the loop covers the whole result.
                ASSERT_EQ(m[to], static_cast<double>(i)) << "k " << k << " element " << i;
            }
        }
    }
}

TEST_F(Rearrange, RepmatTilesEveryDimension)
{
    for (int trial = 0; trial < 40; ++trial) {
        dim_vec d{pick(1, 5), pick(1, 5), pick(1, 3)};
        // There is one factor more than the array has dimensions, so repmat must also grow a
        // fourth dimension.
        dim_vec f{pick(1, 3), pick(1, 3), pick(1, 2), pick(1, 2)};
        W a = counting(d);
        Ins in{a};
        for (long x : f)
            in.push_back(num(static_cast<double>(x)));
        Outs r = zv::call("repmat", in);
        const auto& m = r[0]->get<matrix<double>>();
        dim_vec rd{d[0] * f[0], d[1] * f[1], d[2] * f[2], f[3]};
        // With a fourth extent of 1, the remainder in the loop is 0 for each copy along that
        // dimension.
        d.push_back(1);
        for (long i = 0; i < m.numel(); ++i) {
            dim_vec s = subscripts(i, rd);
            long src = 0, stride = 1;
            for (std::size_t k = 0; k < 4; ++k) {
                // The source subscript is the result subscript modulo the extent. For d = {2, 3,
                // 1, 1} and rd = {4, 3, 1, 1}, position 7 has subscripts {3, 1, 0, 0}, so it comes
                // from 1 + 1 * 2 = 3.
                src += (s[k] % d[k]) * stride;
                stride *= d[k];
            }
            ASSERT_EQ(m[i], static_cast<double>(src)) << i;
        }
    }
}

TEST_F(Rearrange, RepelemGivesEveryElementItsBlock)
{
    for (int trial = 0; trial < 40; ++trial) {
        dim_vec d{pick(1, 4), pick(1, 4), pick(1, 3)};
        W a = counting(d);
        Ins in{a};
        std::vector<std::vector<long>> counts(3);
        for (std::size_t k = 0; k < 3; ++k) {
            // Each dimension gets either a vector with one count per index or a single count for
            // all of them, at random. A count of 0 drops the index, so a result may be empty.
            if (pick(0, 1)) {
                counts[k].assign(static_cast<std::size_t>(d[k]), 0);
                std::vector<double> v;
                for (long& c : counts[k]) {
                    c = pick(0, 3);
                    v.push_back(static_cast<double>(c));
                }
                in.push_back(array<double>({1, d[k]}, v));
            } else {
                counts[k].assign(static_cast<std::size_t>(d[k]), pick(0, 3));
                in.push_back(num(static_cast<double>(counts[k][0])));
            }
        }
        Outs r = zv::call("repelem", in);
        // Source index of every result index, dimension by dimension.
        std::vector<std::vector<long>> from(3);
        // Writes each source index as often as its count says: counts {2, 0, 1} give {0, 0, 2}.
        // The length of the list is then the extent of the result in that dimension.
        for (std::size_t k = 0; k < 3; ++k)
            for (long i = 0; i < d[k]; ++i)
                for (long c = 0; c < counts[k][static_cast<std::size_t>(i)]; ++c)
                    from[k].push_back(i);
        dim_vec rd{static_cast<long>(from[0].size()), static_cast<long>(from[1].size()),
                   static_cast<long>(from[2].size())};
        const auto& m = r[0]->get<matrix<double>>();
        ASSERT_EQ(m.numel(), rd[0] * rd[1] * rd[2]);
        for (long i = 0; i < m.numel(); ++i) {
            dim_vec s = subscripts(i, rd);
            // Each subscript looks up its source index in its own list, and the column-major
            // strides 1, d[0] and d[0] * d[1] join the three into a position.
            long src = from[0][static_cast<std::size_t>(s[0])] + d[0] * from[1][static_cast<std::size_t>(s[1])] +
                       d[0] * d[1] * from[2][static_cast<std::size_t>(s[2])];
            ASSERT_EQ(m[i], static_cast<double>(src)) << i;
        }
    }
}

TEST_F(Rearrange, RepeatedCellsAreSeparateValues)
{
    W a = cell({num(1), num(2)});
    for (const char* name : {"repmat", "repelem"}) {
        // Both builtins turn the 1 by 2 cell into a 2 by 4 one, which gives the eight elements
        // checked below.
        Outs r = zv::call(name, {a, num(2), num(2)});
        const auto& c = r[0]->get<cell_array>();
        ASSERT_EQ(c.numel(), 8) << name;
        for (long i = 0; i < 8; ++i)
            for (long j = i + 1; j < 8; ++j)
                EXPECT_NE(c[i].get(), c[j].get()) << name;
        *c[0] = zo_obj(9.0);
        // The write above went through the handle of element 0. If the builtin shared handles, the
        // new value would show in the input or in a neighbour.
        EXPECT_EQ(a->get<cell_array>()[0]->get<matrix<double>>()[0], 1.0) << name;
        EXPECT_NE(c[1]->get<matrix<double>>()[0], 9.0) << name;
    }
}

TEST_F(Rearrange, EmptyStructArraysLoseTheirFieldsOnlyWhenTurned)
{
    // The array has no elements but two fields, so the field names are all that can be lost.
    auto s = std::make_shared<structure>(dim_vec{1, 0});
    s->create_field_table("a");
    s->create_field_table("b");
    W a = std::make_shared<zo_obj>(tc_struct, s);
    Outs turned = zv::call("rot90", {a, num(1)});
    EXPECT_EQ(turned[0]->get<structure>().dims(), (dim_vec{0, 1}));
    EXPECT_EQ(turned[0]->get<structure>().nfields(), 0);
    // Four quarter turns amount to none, so unlike the single turn above the fields must stay.
    Outs kept = zv::call("rot90", {a, num(4)});
    EXPECT_EQ(kept[0]->get<structure>().fieldnames(), (std::vector<std::string>{"a", "b"}));
    Outs squeezed = zv::call("squeeze", {a});
    EXPECT_EQ(squeezed[0]->get<structure>().fieldnames(), (std::vector<std::string>{"a", "b"}));
    Outs flipped = zv::call("flip", {a, num(2)});
    EXPECT_EQ(flipped[0]->get<structure>().fieldnames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Rearrange, FlipMovesEachFieldsValuesWithTheElements)
{
    auto s = std::make_shared<structure>(dim_vec{1, 3});
    auto& b = s->create_field_table("b");
    auto& a = s->create_field_table("a");
    for (long k = 0; k < 3; ++k) {
        *b[k] = zo_obj(static_cast<double>(k));
        *a[k] = zo_obj(static_cast<double>(10 * k));
    }
    // Without a dimension argument, flip must reverse the 1 by 3 array along its columns. Element
    // k then holds the values of element 2 - k in both fields.
    Outs r = zv::call("flip", {std::make_shared<zo_obj>(tc_struct, s)});
    const auto& t = r[0]->get<structure>();
    EXPECT_EQ(t.fieldnames(), (std::vector<std::string>{"b", "a"}));
    for (long k = 0; k < 3; ++k) {
        EXPECT_EQ(t.get_field_table("b")[k]->get<matrix<double>>()[0], static_cast<double>(2 - k));
        EXPECT_EQ(t.get_field_table("a")[k]->get<matrix<double>>()[0], static_cast<double>(10 * (2 - k)));
    }
}

} // namespace

namespace {

// circshift moves element tables itself; the subscripting engine's read with
// the same position lists is the reference.
TEST_F(Rearrange, CircshiftMatchesTheSubscriptedRead)
{
    // Fetched as a function to be called directly, with an output list that the test supplies.
    builtin_fn block = lookup_builtin_function("block");
    for (int trial = 0; trial < 60; ++trial) {
        dim_vec d{pick(1, 6), pick(1, 6), pick(1, 3)};
        if (trial % 5 == 0)
            d[0] = 1;
        W a = counting(d);
        std::vector<double> k;
        // The shifts go both ways and reach 13 while extents stop at 6, so many wrap around more
        // than once.
        for (int i = 0; i < 3; ++i)
            k.push_back(static_cast<double>(pick(-13, 13)));
        Outs r = zv::call("circshift", {a, array<double>({1, 3}, k)});
        Ins args{a};
        for (std::size_t i = 0; i < 3; ++i) {
            std::vector<int32> pos;
            // Element j of the result comes from j - k. C++ gives a negative remainder for a
            // negative dividend, so the extent is added and the remainder taken again; 1 is added
            // for subscripts from 1. With extent 5, shift 7 and j = 1, -6 % 5 is -1, which becomes
            // 4 and then position 5.
            for (long j = 0; j < d[i]; ++j)
                pos.push_back(static_cast<int32>(((j - static_cast<long>(k[i])) % d[i] + d[i]) % d[i] + 1));
            args.push_back(array<int32>({1, d[i]}, pos));
        }
        // A direct call writes into the slots of the output list, so an empty value has to stand
        // there beforehand.
        Outs expected{std::make_shared<zo_obj>()};
        block(args, expected);
        // The shapes must match first, because the comparison below reads as many elements of e as
        // m has.
        ASSERT_EQ(r[0]->base()->dims(), expected[0]->base()->dims());
        const auto& m = r[0]->get<matrix<double>>();
        const auto& e = expected[0]->get<matrix<double>>();
        ASSERT_TRUE(std::equal(m.begin(), m.end(), e.begin())) << "trial " << trial;
    }
}

} // namespace
