// The subscript reader called directly: its one-pass reading against a plain
// element-by-element reference on random data, the exact message of the first
// bad element wherever it sits, and positions beyond 2^31 - 1 (read without
// allocating an array that large).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "indexing/messages.hpp"
#include "indexing/random_subscripts.hpp"
#include "indexing/subscript_info.hpp"

using namespace zenvol;
using indexing_test::random_subscripts;

namespace {

template <class T> W vector_of(const std::vector<T>& v)
{
    auto m = std::make_shared<matrix<T>>(dim_vec{1, static_cast<long>(v.size())});
    std::copy(v.begin(), v.end(), m->data());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

struct reading {
    std::string error = "(no error)";
    position_list positions;
    long top = -1;
    bool operator==(const reading&) const = default;
};

template <class T> reading parse(const std::vector<T>& v, bool check, long bound)
{
    reading r;
    std::int32_t kind = mode_none;
    try {
        r.top = parse_subscript(r.positions, *vector_of(v), kind, check, bound);
        EXPECT_EQ(kind, mode_numeric);
    } catch (const std::invalid_argument& e) {
        r = reading{e.what(), {}, -1};
    }
    return r;
}

// The reading as the subscripting rules state it, one element at a time:
// a subscript with an element that is no whole number in [-2^63, 2^63) is
// unreadable; otherwise the first element above the bound or below 1 decides.
reading reference(const std::vector<double>& v, bool check, long bound)
{
    for (double x : v)
        if (!(x == std::floor(x)) || x < -9223372036854775808.0 || x >= 9223372036854775808.0)
            return {msg::index_unreadable, {}, -1};
    reading r;
    for (double x : v) {
        const auto c = static_cast<long>(x);
        if (check && c > bound)
            return {"索引超出数组元素的边界(" + std::to_string(bound) + ")。", {}, -1};
        if (c < 1)
            return {msg::index_not_positive, {}, -1};
        r.positions.push_back(c - 1);
        r.top = std::max(r.top, c - 1);
    }
    return r;
}

TEST(Subscripts, OnePassReadingMatchesTheReferenceOnRandomData)
{
    std::mt19937_64 gen(11);
    for (long n : {1L, 7L, 1000L, 100003L})
        for (long bound : {1L, 50L, 1000000L}) {
            const std::vector<double> v = random_subscripts(n, bound, gen);
            for (bool check : {true, false}) {
                EXPECT_EQ(parse(v, check, bound), reference(v, check, bound)) << n << " " << bound;
                EXPECT_EQ(parse(v, check, bound / 2), reference(v, check, bound / 2)) << n << " " << bound;
            }
            // The other classes read the same numbers.
            const reading want = reference(v, true, bound);
            EXPECT_EQ(parse(std::vector<int32>(v.begin(), v.end()), true, bound), want);
            EXPECT_EQ(parse(std::vector<uint64>(v.begin(), v.end()), true, bound), want);
            EXPECT_EQ(parse(std::vector<single>(v.begin(), v.end()), true, bound), reference(v, true, bound));
        }
}

// Long lists take storage a thread keeps between lists: lists alive together,
// and each larger or smaller than the block the one before it left, keep their values.
TEST(Subscripts, LongListsKeepTheirValuesWhileOthersComeAndGo)
{
    std::mt19937_64 gen(12);
    const long bound = 1000000;
    for (long n : {400000L, 150000L, 900000L, 150000L}) {
        const std::vector<double> a = random_subscripts(n, bound, gen), b = random_subscripts(n / 2 + 1, bound, gen);
        const reading ra = parse(a, true, bound);
        const reading rb = parse(b, false, 0);
        EXPECT_EQ(ra, reference(a, true, bound)) << n;
        EXPECT_EQ(rb, reference(b, false, 0)) << n;
    }
}

TEST(Subscripts, FirstBadElementDecidesAtTheStartMiddleAndEnd)
{
    const long n = 100000, bound = 500;
    std::mt19937_64 gen(12);
    const std::vector<double> good = random_subscripts(n, bound, gen);
    const double bad[] = {std::nan(""), 0.0, -3.0, 2.5, 501.0, -2.5, INFINITY, 9223372036854775808.0, -1e300};
    for (double x : bad)
        for (long at : {0L, n / 2, n - 1}) {
            std::vector<double> v = good;
            v[static_cast<std::size_t>(at)] = x;
            for (bool check : {true, false})
                EXPECT_EQ(parse(v, check, bound).error, reference(v, check, bound).error) << x << " at " << at;
        }
    // An unreadable element anywhere wins over an earlier element out of range or below 1.
    for (double first : {0.0, 501.0}) {
        std::vector<double> v = good;
        v[3] = first;
        v[n - 1] = 0.5;
        EXPECT_EQ(parse(v, true, bound).error, msg::index_unreadable);
    }
    // The first of two offences in order decides between the bound and the sign.
    std::vector<double> v = good;
    v[10] = 0;
    v[20] = 600;
    EXPECT_EQ(parse(v, true, bound).error, msg::index_not_positive);
    v[5] = 700;
    EXPECT_EQ(parse(v, true, bound).error, "索引超出数组元素的边界(500)。");
}

TEST(Subscripts, PositionsBeyondTwoToTheThirtyOne)
{
    const double two31 = 2147483648.0, two53 = 9007199254740992.0;
    const std::vector<double> v{two31, two31 + 1, 1099511627776.0, two53 + 2, 4611686018427387904.0};
    const reading r = parse(v, false, 0);
    EXPECT_EQ(r.error, "(no error)");
    EXPECT_EQ(r.positions, (position_list{2147483647L, 2147483648L, 1099511627775L, 9007199254740993L,
                                              4611686018427387903L}));
    EXPECT_EQ(r.top, 4611686018427387903L);
    EXPECT_EQ(parse(v, true, 1099511627776L).error, "索引超出数组元素的边界(1099511627776)。");
    EXPECT_EQ(parse(std::vector<int64>{2147483648L, 5}, true, 3000000000L).positions,
              (position_list{2147483647L, 4}));
    EXPECT_EQ(parse(std::vector<uint64>{std::numeric_limits<uint64>::max()}, false, 0).error, msg::index_unreadable);
    EXPECT_EQ(parse(std::vector<double>{-3e9}, false, 0).error, msg::index_not_positive);
}

// An assignment far beyond A only describes the grown target: no array that
// large is made to analyse it.
TEST(Subscripts, AssignmentDescriptorBeyondTwoToTheThirtyOne)
{
    auto a = vector_of(std::vector<double>{1, 2, 3});
    auto value = vector_of(std::vector<double>{9});
    subscript_info one;
    analyze_subscripts(one, Ins{a, vector_of(std::vector<double>{3000000001.0}), value}, 0);
    EXPECT_EQ(one.mode, mode_linear);
    EXPECT_EQ(one.dims, (dim_vec{1, 3000000001L}));
    EXPECT_EQ(one.positions, (position_list{3000000000L}));

    subscript_info two;
    analyze_subscripts(two, Ins{a, vector_of(std::vector<double>{1}), vector_of(std::vector<double>{2147483649.0}),
                                value},
                       0);
    EXPECT_EQ(two.mode, mode_rows_cols);
    EXPECT_EQ(two.dims, (dim_vec{1, 2147483649L}));
    EXPECT_EQ(two.positions, (position_list{2147483648L}));

    // Growth that no position can count is the length error of a too large array.
    subscript_info three;
    const W huge = vector_of(std::vector<double>{2147483647.0});
    EXPECT_THROW(analyze_subscripts(three, Ins{a, huge, huge, huge, value}, 0), std::length_error);
    subscript_info square;
    const W big = vector_of(std::vector<double>{4611686018427387904.0});
    EXPECT_THROW(analyze_subscripts(square, Ins{a, big, big, value}, 0), std::length_error);
}

} // namespace
