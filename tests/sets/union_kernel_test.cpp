// union of integer operands asked for C alone sorts the joined values itself
// instead of going through unique: on random data with duplicates and the
// extremes of each class it must give exactly the C of the full call (C, ia
// and ib through unique) and of a plain reference.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "frame/frame.hpp"
#include "sets/set_values.hpp"
#include "sets/sets.hpp"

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

} // namespace
