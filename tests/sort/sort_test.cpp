// sort: what the case tables cannot show. The keyed vectorised sorters give
// exactly the result of sorting by comparisons as the orders are written; the
// result does not depend on the number of threads; other builtins call sort
// directly with one input and fresh slots.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library.hpp"
#include "sort/slice.hpp"
#include "support/values.hpp"

using namespace zenvol;
using namespace zenvol::sorting;

namespace {

class SortTest : public ::testing::Test {
protected:
    zv::library lib;
};

// ---- random data with NaN, signed zeros, infinities and many duplicates ----------------

template <class T> T draw(std::mt19937_64& g);

template <class F> F draw_float(std::mt19937_64& g)
{
    static const F pool[] = {F(NAN), -F(NAN), F(0), -F(0), F(INFINITY), -F(INFINITY), F(1), F(-1), F(2), F(-2), F(0.5)};
    const unsigned r = g() % 16;
    if (r < std::size(pool))
        return pool[r];
    return static_cast<F>(std::uniform_real_distribution<double>(-3, 3)(g));
}
template <> double draw<double>(std::mt19937_64& g) { return draw_float<double>(g); }
template <> single draw<single>(std::mt19937_64& g) { return draw_float<single>(g); }
template <> complex_double draw<complex_double>(std::mt19937_64& g)
{
    return {draw_float<double>(g), g() % 3 ? draw_float<double>(g) : 0.0};
}
template <> complex_single draw<complex_single>(std::mt19937_64& g)
{
    return {draw_float<single>(g), g() % 3 ? draw_float<single>(g) : 0.0f};
}
template <class I> I draw_int(std::mt19937_64& g)
{
    const unsigned r = g() % 8;
    if (r == 0)
        return std::numeric_limits<I>::min();
    if (r == 1)
        return std::numeric_limits<I>::max();
    if (r < 5)
        return static_cast<I>(static_cast<int>(g() % 7) - 3);
    return static_cast<I>(g());
}
template <> int8 draw<int8>(std::mt19937_64& g) { return draw_int<int8>(g); }
template <> int16 draw<int16>(std::mt19937_64& g) { return draw_int<int16>(g); }
template <> int32 draw<int32>(std::mt19937_64& g) { return draw_int<int32>(g); }
template <> int64 draw<int64>(std::mt19937_64& g) { return draw_int<int64>(g); }
template <> uint8 draw<uint8>(std::mt19937_64& g) { return draw_int<uint8>(g); }
template <> uint16 draw<uint16>(std::mt19937_64& g) { return draw_int<uint16>(g); }
template <> uint32 draw<uint32>(std::mt19937_64& g) { return draw_int<uint32>(g); }
template <> uint64 draw<uint64>(std::mt19937_64& g) { return draw_int<uint64>(g); }
template <> char draw<char>(std::mt19937_64& g) { return static_cast<char>(draw_int<int8>(g)); }
template <> logical draw<logical>(std::mt19937_64& g) { return (g() & 1) != 0; }
template <> std::string draw<std::string>(std::mt19937_64& g)
{
    static const std::string pool[] = {"", "a", "ab", "B", "abc", "\xc3\xa9", std::string(1, '\0'),
                                       "long common prefix", "long common prefix a", "long common prefix b",
                                       "long commo", std::string("ab\0c", 4)};
    return pool[g() % std::size(pool)];
}

// ---- the reference: the slice sorted by comparisons, per slice ---------------------------

template <class F> void with_order(bool low, int method_code, F&& f)
{
    auto by_method = [&]<missing P>() {
        if (method_code == 0)
            f.template operator()<P, method::automatic>();
        else if (method_code == 1)
            f.template operator()<P, method::real>();
        else
            f.template operator()<P, method::magnitude>();
    };
    if (low)
        by_method.template operator()<missing::low>();
    else
        by_method.template operator()<missing::high>();
}

template <class T> bool same_element(const T& a, const T& b)
{
    if constexpr (std::is_trivially_copyable_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}

struct options {
    bool ascending;
    int placement;
    int method;
};

// Sorts A (rows x cols) along dim (0 or 1) as the host would, and checks B and I
// against the comparison sort of every slice: with I exactly; without I, B is
// a permutation of the slice in order (equal values that differ may come either way).
template <class T> void check_against_reference(const std::vector<T>& data, long rows, long cols, int dim, options o,
                                                bool want_index)
{
    using S = std::conditional_t<std::is_same_v<T, logical>, int8, T>;
    Ins in{zvtest::array<T>({rows, cols}, data), std::make_shared<zo_obj>(double(dim + 1)),
           std::make_shared<zo_obj>(o.ascending ? "ascend" : "descend", tc_char),
           std::make_shared<zo_obj>("MissingPlacement", tc_char),
           std::make_shared<zo_obj>(o.placement == 0 ? "auto" : o.placement == 1 ? "first" : "last", tc_char),
           std::make_shared<zo_obj>("ComparisonMethod", tc_char),
           std::make_shared<zo_obj>(o.method == 0 ? "auto" : o.method == 1 ? "real" : "abs", tc_char)};
    Outs out = zv::call("sort", in, want_index ? 2 : 1);
    const matrix<T>& b = out[0]->get<matrix<T>>();
    const long len = dim == 0 ? rows : cols, slices = dim == 0 ? cols : rows;
    const long step = dim == 0 ? 1 : rows, next = dim == 0 ? rows : 1;
    const bool low = o.placement != 0 && (o.ascending ? o.placement == 1 : o.placement == 2);
    with_order(low, o.method, [&]<missing P, method M>() {
        const sort_less<S, P, M> less;
        for (long q = 0; q < slices; ++q) {
            std::vector<S> values;
            for (long t = 0; t < len; ++t)
                values.push_back(static_cast<S>(data[q * next + t * step]));
            std::vector<std::int64_t> positions(len);
            sort_slice_plain<S, P, M>(values.data(), len, positions.data(), o.ascending, true);
            for (long t = 0; t < len; ++t) {
                const T got = b[q * next + t * step];
                if (want_index) {
                    const double pos = out[1]->get<matrix<double>>()[q * next + t * step];
                    ASSERT_EQ(pos, double(positions[t] + 1)) << "slice " << q << " place " << t;
                    ASSERT_TRUE(same_element(got, data[q * next + positions[t] * step]));
                } else {
                    // Equivalent to the reference's element at this place.
                    const S want = values[positions[t]];
                    ASSERT_FALSE(less(static_cast<S>(got), want) || less(want, static_cast<S>(got)))
                        << "slice " << q << " place " << t;
                }
            }
            if (!want_index) {
                // And a permutation of the slice.
                std::vector<T> mine, theirs;
                for (long t = 0; t < len; ++t) {
                    mine.push_back(b[q * next + t * step]);
                    theirs.push_back(data[q * next + t * step]);
                }
                auto bytes = [](const T& x) {
                    if constexpr (std::is_trivially_copyable_v<T>)
                        return std::string(reinterpret_cast<const char*>(&x), sizeof(T));
                    else
                        return x;
                };
                std::vector<std::string> m, t;
                for (const T& x : mine)
                    m.push_back(bytes(x));
                for (const T& x : theirs)
                    t.push_back(bytes(x));
                std::sort(m.begin(), m.end());
                std::sort(t.begin(), t.end());
                ASSERT_EQ(m, t);
            }
        }
    });
}

template <class T> class KeyedSorters : public SortTest {};
using sorted_classes = ::testing::Types<double, single, complex_double, complex_single, int8, int16, int32, int64, uint8,
                                        uint16, uint32, uint64, char, logical, std::string>;
TYPED_TEST_SUITE(KeyedSorters, sorted_classes);

// Slices on both sides of the length where comparisons give way to keys, as
// vectors and as the columns and rows of a matrix, in every variant.
TYPED_TEST(KeyedSorters, MatchTheComparisonSortOnRandomData)
{
    std::mt19937_64 g(1234);
    struct shape {
        long rows, cols;
        int dim;
    };
    const shape shapes[] = {{keyed_floor - 1, 1, 0}, {1, keyed_floor, 1}, {3000, 1, 0}, {61, 70, 0}, {61, 70, 1}};
    for (const shape& s : shapes) {
        std::vector<TypeParam> data(static_cast<std::size_t>(s.rows * s.cols));
        for (std::size_t k = 0; k < data.size(); ++k)
            data[k] = draw<TypeParam>(g);
        for (bool ascending : {true, false})
            for (int placement = 0; placement < 3; ++placement)
                for (int method = 0; method < 3; ++method)
                    for (bool want_index : {true, false}) {
                        SCOPED_TRACE(::testing::Message() << s.rows << "x" << s.cols << " dim " << s.dim + 1
                                                          << (ascending ? " ascend" : " descend") << " placement "
                                                          << placement << " method " << method
                                                          << (want_index ? " [B,I]" : " B"));
                        check_against_reference<TypeParam>(data, s.rows, s.cols, s.dim,
                                                           {ascending, placement, method}, want_index);
                        if (::testing::Test::HasFatalFailure())
                            return;
                    }
    }
}

// ---- threads ---------------------------------------------------------------------------------

// B and I of a run on one thread and on several are the same, just below and
// above the element count where the slices are shared out.
TEST_F(SortTest, ThreadsChangeNothingAroundTheParallelFloor)
{
    std::mt19937_64 g(99);
    for (long cols : {1000L, 1001L, 4000L}) {
        std::vector<double> data(static_cast<std::size_t>(100 * cols));
        for (double& x : data)
            x = static_cast<double>(g() % 5) - 2 + (g() % 11 == 0 ? NAN : 0.0);
        for (int dim : {0, 1}) {
            Ins in{zvtest::array<double>({100, cols}, data), std::make_shared<zo_obj>(double(dim + 1))};
            const int saved = omp_get_max_threads();
            omp_set_num_threads(1);
            Outs one = zv::call("sort", in, 2);
            omp_set_num_threads(std::max(4, saved));
            Outs many = zv::call("sort", in, 2);
            omp_set_num_threads(saved);
            const auto& b1 = one[0]->get<matrix<double>>();
            const auto& bn = many[0]->get<matrix<double>>();
            ASSERT_EQ(0, std::memcmp(b1.data(), bn.data(), sizeof(double) * data.size())) << cols << " dim " << dim;
            const auto& i1 = one[1]->get<matrix<double>>();
            const auto& in_ = many[1]->get<matrix<double>>();
            ASSERT_TRUE(std::equal(i1.begin(), i1.end(), in_.begin())) << cols << " dim " << dim;
        }
    }
}

// A long vector is cut into runs sorted apart and merged: B (signed zeros and
// NaNs of either sign included) and I are those of the one-thread sort.
template <class T> class LongVectors : public SortTest {};
using long_vector_classes = ::testing::Types<double, single, int8, int32, int64, uint16, char>;
TYPED_TEST_SUITE(LongVectors, long_vector_classes);

TYPED_TEST(LongVectors, SplitAcrossThreadsLikeOneThread)
{
    std::mt19937_64 g(7);
    for (long n : {100000L, 100001L, 250007L}) {
        std::vector<TypeParam> data(static_cast<std::size_t>(n));
        for (auto& x : data)
            x = draw<TypeParam>(g);
        for (const char* direction : {"ascend", "descend"})
            for (const char* method : {"auto", "abs"})
                for (std::size_t outputs : {1, 2}) {
                    SCOPED_TRACE(::testing::Message() << n << " " << direction << " " << method << " " << outputs);
                    Ins in{zvtest::array<TypeParam>({n, 1}, data), std::make_shared<zo_obj>(direction, tc_char),
                           std::make_shared<zo_obj>("ComparisonMethod", tc_char),
                           std::make_shared<zo_obj>(method, tc_char)};
                    const int saved = omp_get_max_threads();
                    omp_set_num_threads(1);
                    Outs one = zv::call("sort", in, outputs);
                    omp_set_num_threads(std::max(5, saved));
                    Outs many = zv::call("sort", in, outputs);
                    omp_set_num_threads(saved);
                    ASSERT_EQ(0, std::memcmp(one[0]->get<matrix<TypeParam>>().data(),
                                             many[0]->get<matrix<TypeParam>>().data(), sizeof(TypeParam) * n));
                    if (outputs == 2) {
                        const auto& i1 = one[1]->get<matrix<double>>();
                        ASSERT_TRUE(std::equal(i1.begin(), i1.end(), many[1]->get<matrix<double>>().begin()));
                    }
                }
    }
}

// ---- direct calls ------------------------------------------------------------------------------

// setxor, uniquetol and ismembertol call the callback with A alone and fresh
// slots, and read the slots afterwards.
TEST_F(SortTest, DirectCallWithOneInputAndFreshSlots)
{
    builtin_fn sort = lookup_builtin_function("sort");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort, lookup_builtin_function("builtin::sort"));
    Ins in{zvtest::array<double>({1, 5}, {3, 1, 3, NAN, 1})};
    Outs two{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    const zo_obj* slot0 = two[0].get();
    sort(in, two);
    EXPECT_EQ(two[0].get(), slot0);
    EXPECT_EQ(two[0]->type, tc_double);
    const auto& b = two[0]->get<matrix<double>>();
    EXPECT_EQ(b.dims(), (dim_vec{1, 5}));
    EXPECT_EQ(std::vector<double>(b.begin(), b.begin() + 4), (std::vector<double>{1, 1, 3, 3}));
    EXPECT_TRUE(std::isnan(b[4]));
    EXPECT_EQ(two[1]->type, tc_double);
    const auto& i = two[1]->get<matrix<double>>();
    EXPECT_EQ(std::vector<double>(i.begin(), i.end()), (std::vector<double>{2, 5, 1, 3, 4}));

    Outs one{std::make_shared<zo_obj>()};
    sort(in, one);
    EXPECT_EQ(one[0]->get<matrix<double>>()[0], 1);

    // The input is left as it was, even when a slot is the input's own value.
    W a = zvtest::array<double>({1, 3}, {2, 1, 0});
    Ins self{a};
    Outs same{a};
    sort(self, same);
    EXPECT_EQ(std::vector<double>(a->get<matrix<double>>().begin(), a->get<matrix<double>>().end()),
              (std::vector<double>{0, 1, 2}));
}

// A cell result is a new value: slot 0 is made to point at it.
TEST_F(SortTest, CellResultReplacesSlotZero)
{
    Ins in{zvtest::cell({zvtest::text("b"), zvtest::text("a")})};
    Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    const zo_obj* before = out[0].get();
    lookup_builtin_function("sort")(in, out);
    EXPECT_NE(out[0].get(), before);
    ASSERT_EQ(out[0]->type, tc_cell);
    EXPECT_EQ(out[0]->get<cell_array>()[0]->as_string(), "a");
    EXPECT_EQ(out[1]->get<matrix<double>>()[0], 2);
}

TEST_F(SortTest, NoOutputSlotIsRefused)
{
    Ins in{zvtest::array<double>({1, 2}, {2, 1})};
    Outs none;
    try {
        lookup_builtin_function("sort")(in, none);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "输出参数过少。");
    }
}

} // namespace
