// permute: the tiled copy engine against a plain gather on random shapes and
// orders, for plain elements of several widths, texts and cell values.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "library.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

// Source position of every result element, by subscripts.
std::vector<long> gather_positions(const dim_vec& dims, const std::vector<long>& order)
{
    // Dimensions count from 0 here and both arrays are column-major. With dims {2, 3} and order
    // {1, 0} the strides are {1, 2}, the result extents {3, 2}, and the positions come out as 0,
    // 2, 4, 1, 3, 5.
    const std::size_t n = order.size();
    dim_vec src = dims;
    // The order may name one dimension more than dims has. The missing extent counts as 1, so its
    // subscript stays 0 and adds nothing to a position.
    src.resize(n, 1);
    dim_vec sstride(n, 1), rd(n);
    for (std::size_t k = 1; k < n; ++k)
        sstride[k] = sstride[k - 1] * src[k - 1];
    long total = 1;
    for (std::size_t i = 0; i < n; ++i) {
        rd[i] = src[static_cast<std::size_t>(order[i])];
        total *= rd[i];
    }
    std::vector<long> pos;
    dim_vec sub(n, 0);
    // An extent of 0 makes total 0, so the loop is skipped and the list comes back empty, as the
    // empty result requires.
    for (long t = 0; t < total; ++t) {
        long p = 0;
        for (std::size_t i = 0; i < n; ++i)
            p += sub[i] * sstride[static_cast<std::size_t>(order[i])];
        pos.push_back(p);
        // Steps the subscripts like an odometer: the first one rises, and each that reaches its
        // extent goes back to 0 and carries into the next. The loop ends at the first subscript
        // that does not wrap.
        for (std::size_t i = 0; i < n && ++sub[i] == rd[i]; ++i)
            sub[i] = 0;
    }
    return pos;
}

// The tests write orders from 0 while the builtin takes them from 1, as a row of doubles: {1, 0}
// is passed as [2 1].
W order_value(const std::vector<long>& order)
{
    std::vector<double> v;
    for (long k : order)
        v.push_back(static_cast<double>(k + 1));
    return array<double>({1, static_cast<long>(v.size())}, v);
}

// gtest builds a new fixture for each test, so the fixed seed gives a test the same shapes on
// every run, whichever tests ran before it.
class PermuteEngine : public ::testing::Test {
protected:
    zv::library lib;
    std::mt19937 rng{20261217};

    dim_vec random_dims(std::size_t nd)
    {
        // Mostly small extents, sometimes past a tile edge or empty.
        std::uniform_int_distribution<int> pick(0, 9);
        dim_vec d;
        for (std::size_t k = 0; k < nd; ++k) {
            int r = pick(rng);
            // A draw of 0 gives extent 1, a draw of 1 gives 33 to 42, and a draw of 2 gives 70
            // while there are fewer than four dimensions. The rest give 1 to 5, which keeps arrays
            // of four or five dimensions from growing too large.
            d.push_back(r == 0 ? 1 : r == 1 ? 33 + pick(rng) : r == 2 && nd < 4 ? 70 : 1 + pick(rng) % 5);
        }
        // About one shape in ten gets a zero extent, in a dimension drawn at random.
        if (pick(rng) == 0)
            d[static_cast<std::size_t>(pick(rng)) % nd] = 0;
        return d;
    }
};

// The imaginary part is the negated real part, so a swap of the two or a lost sign shows up. The
// remainder by 100 keeps the values within int8.
template <class T> T element_for(long i)
{
    if constexpr (std::is_same_v<T, complex_double>)
        return complex_double(static_cast<double>(i), -static_cast<double>(i));
    else if constexpr (std::is_same_v<T, std::string>)
        return std::to_string(i);
    else
        return static_cast<T>(i % 100);
}

// The order must be a permutation of 0 to its length less one, and at least as long as dims. A
// failed ASSERT returns from this function only, so a caller's loop goes on to its next trial.
template <class T> void check_random(PermuteEngine& t, dim_vec dims, std::vector<long> order)
{
    long n = 1;
    for (long x : dims)
        n *= x;
    std::vector<T> elems;
    for (long i = 0; i < n; ++i)
        elems.push_back(element_for<T>(i));
    W a = array<T>(dims, elems);
    Outs r = zv::call("permute", {a, order_value(order)});
    std::vector<long> pos = gather_positions(dims, order);
    const auto& m = r[0]->get<matrix<T>>();
    // The counts must agree before the loop below indexes m by positions taken from pos.
    ASSERT_EQ(m.numel(), static_cast<long>(pos.size()));
    for (std::size_t k = 0; k < pos.size(); ++k)
        ASSERT_EQ(m[static_cast<long>(k)], elems[static_cast<std::size_t>(pos[k])]) << "element " << k;
    // ipermute undoes it.
    Outs back = zv::call("ipermute", {r[0], order_value(order)});
    // The comparison is with the dims the array reports, not with the dims argument, because
    // trailing ones are not kept. After an order with an extra dimension, ipermute has to come
    // back to the same shortened shape.
    EXPECT_EQ(back[0]->base()->dims(), a->base()->dims());
    EXPECT_TRUE(std::equal(elems.begin(), elems.end(), back[0]->get<matrix<T>>().begin()));
}

TEST_F(PermuteEngine, MatchesPlainGatherOnRandomShapesAndOrders)
{
    std::uniform_int_distribution<int> ndims(2, 5);
    for (int trial = 0; trial < 150; ++trial) {
        const std::size_t nd = static_cast<std::size_t>(ndims(rng));
        dim_vec dims = random_dims(nd);
        // Every third trial has an order one longer than dims. Since 3 and 4 share no factor, each
        // of the four element types below meets such orders.
        std::vector<long> order(nd + (trial % 3 == 0 ? 1 : 0));
        std::iota(order.begin(), order.end(), 0L);
        std::shuffle(order.begin(), order.end(), rng);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        switch (trial % 4) {
        case 0: check_random<double>(*this, dims, order); break;
        case 1: check_random<int8>(*this, dims, order); break;
        case 2: check_random<complex_double>(*this, dims, order); break;
        default: check_random<std::string>(*this, dims, order); break;
        }
    }
}

TEST_F(PermuteEngine, TransposesAcrossTileEdges)
{
    check_random<double>(*this, {40, 33, 2}, {1, 0, 2});
    check_random<uint16>(*this, {1000, 10}, {1, 0});
    // Moving a dimension of extent 1 past another changes only the shape: this case and the next
    // leave the elements in their linear order, while the other three really move them.
    check_random<single>(*this, {3, 1, 4}, {0, 2, 1});
    check_random<double>(*this, {2, 1, 3}, {1, 0, 2});
    check_random<logical>(*this, {65, 31}, {1, 0});
}

TEST_F(PermuteEngine, CellAndStructElementsAreValuesOfTheirOwn)
{
    W a = cell({num(1), num(2), num(3), num(4), num(5), num(6)});
    // The six cells become a 2 by 3 array with rows 1 3 5 and 2 4 6. Its transpose, read column by
    // column, is the expected list below.
    a->get<cell_array>().reshape({2, 3});
    Outs r = zv::call("permute", {a, order_value({1, 0})});
    const auto& c = r[0]->get<cell_array>();
    ASSERT_EQ(c.dims(), (dim_vec{3, 2}));
    const double expected[] = {1, 3, 5, 2, 4, 6};
    for (long k = 0; k < 6; ++k) {
        EXPECT_EQ(c[k]->get<matrix<double>>()[0], expected[k]);
        // The value v sits at linear position v - 1 of the input, so this compares the two handles
        // of the same element: the result must hold an object of its own.
        EXPECT_NE(c[k].get(), a->get<cell_array>()[static_cast<long>(expected[k]) - 1].get());
    }

    auto s = std::make_shared<structure>(dim_vec{1, 3});
    // The field b is created before a, so the name check below fails if the result sorts its
    // fields rather than keeping their order of creation.
    auto& f = s->create_field_table("b");
    auto& g = s->create_field_table("a");
    for (long k = 0; k < 3; ++k) {
        *f[k] = zo_obj(static_cast<double>(k));
        *g[k] = zo_obj(std::string(1, static_cast<char>('x' + k)));
    }
    // The 1 by 3 array counts as 1 by 3 by 1. Reversing its dimensions gives the same shape again,
    // so the elements must stay in place.
    Outs q = zv::call("permute", {std::make_shared<zo_obj>(tc_struct, s), order_value({2, 1, 0})});
    const auto& t = q[0]->get<structure>();
    EXPECT_EQ(t.dims(), (dim_vec{1, 3}));
    EXPECT_EQ(t.fieldnames(), (std::vector<std::string>{"b", "a"}));
    for (long k = 0; k < 3; ++k) {
        EXPECT_EQ(t.get_field_table("b")[k]->get<matrix<double>>()[0], static_cast<double>(k));
        EXPECT_EQ(t.get_field_table("a")[k]->as_string(), std::string(1, static_cast<char>('x' + k)));
    }
}

} // namespace
