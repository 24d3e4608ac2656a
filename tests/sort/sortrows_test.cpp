// sortrows: what the case tables cannot show. Other builtins call it with the
// array alone and fresh slots; a text with a zero byte survives a cell round
// trip; the key-by-key engine equals a stable lexicographic sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "library.hpp"
#include "support/values.hpp"

namespace {

using namespace zenvol;

class SortrowsTest : public ::testing::Test {
protected:
    zv::library lib;
};

// The form the setxor, uniquetol and ismembertol workers use: one input, one
// or two fresh slots, whose pointers stay; B has A's class and shape and I is
// an n-by-1 double column with B = A(I,:).
TEST_F(SortrowsTest, DirectCallWithFreshSlots)
{
    const W a = zvtest::array<double>({4, 2}, {3, 1, 3, 1, 1, 2, 0, 2});
    Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    const Outs before = out;
    Ins in{a};
    zenvol::builtin_fn fn = lookup_builtin_function("sortrows");
    ASSERT_NE(fn, nullptr);
    fn(in, out);
    EXPECT_EQ(out[0], before[0]);
    EXPECT_EQ(out[1], before[1]);
    ASSERT_EQ(out[0]->type, tc_double);
    ASSERT_EQ(out[1]->type, tc_double);
    const auto& b = out[0]->get<matrix<double>>();
    const auto& i = out[1]->get<matrix<double>>();
    EXPECT_EQ(b.dims(), (dim_vec{4, 2}));
    EXPECT_EQ(i.dims(), (dim_vec{4, 1}));
    EXPECT_EQ(std::vector<double>(b.begin(), b.end()), (std::vector<double>{1, 1, 3, 3, 2, 2, 0, 1}));
    EXPECT_EQ(std::vector<double>(i.begin(), i.end()), (std::vector<double>{2, 4, 3, 1}));
    // A itself is untouched.
    const auto& am = a->get<matrix<double>>();
    EXPECT_EQ(std::vector<double>(am.begin(), am.end()), (std::vector<double>{3, 1, 3, 1, 1, 2, 0, 2}));

    Outs one = zv::call("sortrows", {zvtest::array<int16>({3, 1}, {2, -1, 0})}, 1);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0]->type, tc_int16);
    const auto& b16 = one[0]->get<matrix<int16>>();
    EXPECT_EQ(std::vector<int16>(b16.begin(), b16.end()), (std::vector<int16>{-1, 0, 2}));
}

// No output slot is refused before anything is read; sortrows takes at most
// two slots and issortedrows one.
TEST_F(SortrowsTest, OutputSlotCounts)
{
    auto error_of = [](const char* name, std::size_t slots) -> std::string {
        Ins in{zvtest::array<double>({2, 1}, {2, 1})};
        Outs out;
        for (std::size_t k = 0; k < slots; ++k)
            out.push_back(std::make_shared<zo_obj>());
        try {
            lookup_builtin_function(name)(in, out);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "(no error)";
    };
    EXPECT_EQ(error_of("sortrows", 0), "输出参数过少。");
    EXPECT_EQ(error_of("sortrows", 3), "输出参数过多。");
    EXPECT_EQ(error_of("issortedrows", 0), "输出参数过少。");
    EXPECT_EQ(error_of("issortedrows", 2), "输出参数过多。");
}

// A text holding a zero byte comes back whole from a cell of char vectors.
TEST_F(SortrowsTest, ZeroByteInsideCellTextSurvives)
{
    const std::string with_nul("b\0z", 3);
    auto row = [](const std::string& s) {
        auto m = std::make_shared<matrix<char>>(dim_vec{1, long(s.size())});
        std::copy(s.begin(), s.end(), m->data());
        return std::make_shared<zo_obj>(tc_char, m);
    };
    auto cells = std::make_shared<cell_array>(dim_vec{2, 1});
    (*cells)[0] = row(with_nul);
    (*cells)[1] = row("a");
    Outs out = zv::call("sortrows", {std::make_shared<zo_obj>(tc_cell, cells)}, 2);
    ASSERT_EQ(out[0]->type, tc_cell);
    const auto& c = out[0]->get<cell_array>();
    ASSERT_EQ(c.numel(), 2);
    const auto& second = c[1]->get<matrix<char>>();
    EXPECT_EQ(std::string(second.begin(), second.end()), with_nul);
    EXPECT_EQ(second.dims(), (dim_vec{1, 3}));
}

// ---- the engine against a stable lexicographic sort ------------------------------
// Real classes sort each key through ordered integer keys (int64 magnitudes
// through the comparators): both paths must equal a plain stable sort of the
// rows, with ties, NaN, signed zeros and the extreme integers.

// -1 when a goes first in the key's final order, 0 for a tie; long double
// holds every int64 exactly.
int reference_compare(long double a, long double b, bool descending, int missing, bool abs)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) {
        if (na && nb)
            return 0;
        const bool first = descending ? missing != 2 : missing == 1;
        return na == first ? -1 : 1;
    }
    int c = 0;
    if (abs) {
        const long double x = std::fabs(a), y = std::fabs(b);
        c = x < y ? -1 : y < x ? 1 : (std::signbit(a) == std::signbit(b) ? 0 : (std::signbit(a) ? 1 : -1));
    } else {
        c = a < b ? -1 : b < a ? 1 : 0;
    }
    return descending ? -c : c;
}

template <class T> bool same_bits(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) && std::isnan(b))
            return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class T> std::vector<T> random_elements(std::mt19937_64& g, const std::vector<T>& pool, long count)
{
    std::vector<T> data(static_cast<std::size_t>(count));
    for (T& x : data)
        x = pool[g() % pool.size()];
    return data;
}

// Some of the columns 1..m, each ascending or descending, in random order.
std::vector<double> random_keys(std::mt19937_64& g, long m)
{
    std::vector<double> keys;
    for (long c = 1; c <= m; ++c)
        if (g() % 4 != 0)
            keys.push_back((g() % 2) ? double(c) : -double(c));
    if (keys.empty())
        keys.push_back(1);
    std::shuffle(keys.begin(), keys.end(), g);
    return keys;
}

template <class T> void check_against_stable_sort(const std::vector<T>& pool, std::uint64_t seed)
{
    std::mt19937_64 g(seed);
    const char* methods[] = {"real", "abs"};
    const char* placements[] = {"auto", "first", "last"};
    for (int trial = 0; trial < 60; ++trial) {
        const long n = 1 + long(g() % 300), m = 1 + long(g() % 4);
        const std::vector<T> data = random_elements(g, pool, n * m);
        const std::vector<double> keys = random_keys(g, m);
        const std::vector<std::int64_t> key_list(keys.begin(), keys.end());
        const int method = int(g() % 2), missing = int(g() % 3);

        std::vector<std::int64_t> expected(static_cast<std::size_t>(n));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](std::int64_t i, std::int64_t j) {
            for (auto k : key_list) {
                const long col = long(k < 0 ? -k : k) - 1;
                const int c = reference_compare(static_cast<long double>(data[std::size_t(col * n + i)]),
                                                static_cast<long double>(data[std::size_t(col * n + j)]), k < 0,
                                                missing, method == 1);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });

        Ins in{zvtest::array<T>({n, m}, data), zvtest::array<double>({1, long(keys.size())}, keys),
               std::make_shared<zo_obj>("ComparisonMethod", tc_char), std::make_shared<zo_obj>(methods[method], tc_char),
               std::make_shared<zo_obj>("MissingPlacement", tc_char),
               std::make_shared<zo_obj>(placements[missing], tc_char)};
        Outs out = zv::call("sortrows", in, 2);
        const auto& i = out[1]->get<matrix<double>>();
        const auto& b = out[0]->get<matrix<T>>();
        for (long j = 0; j < n; ++j) {
            ASSERT_EQ(i[j], double(expected[std::size_t(j)] + 1)) << "trial " << trial << " row " << j;
            for (long c = 0; c < m; ++c)
                ASSERT_TRUE(same_bits(data[std::size_t(c * n + expected[std::size_t(j)])], b[c * n + j]));
        }
    }
}

TEST_F(SortrowsTest, KeyByKeyEqualsStableLexicographicSort)
{
    check_against_stable_sort<double>({NAN, 0.0, -0.0, 1.0, -1.0, 2.0, INFINITY, -INFINITY}, 2024);
    check_against_stable_sort<single>({NAN, 0.0f, -0.0f, 1.0f, -1.0f, 2.0f, INFINITY, -INFINITY}, 7);
    check_against_stable_sort<int8>({-128, 127, -127, 0, 1, -1, 2}, 11);
    check_against_stable_sort<int64>({std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max(),
                                      -std::numeric_limits<int64>::max(), 0, 1, -1},
                                     13);
    check_against_stable_sort<uint16>({0, 1, 65535, 2}, 17);
}

// A table sorts key variable by key variable on the runs of tied rows; with
// one column per variable it orders the rows as the matrix engine does.
template <class T> void check_table_against_matrix(const std::vector<T>& pool, std::uint64_t seed)
{
    std::mt19937_64 g(seed);
    const char* methods[] = {"auto", "real", "abs"};
    const char* placements[] = {"auto", "first", "last"};
    for (int trial = 0; trial < 40; ++trial) {
        const long n = 1 + long(g() % 200), m = 1 + long(g() % 4);
        const std::vector<T> data = random_elements(g, pool, n * m);
        const std::vector<double> keys = random_keys(g, m);
        std::vector<V> columns;
        for (long c = 0; c < m; ++c)
            columns.push_back(zvtest::array<T>({n, 1}, std::vector<T>(data.begin() + c * n, data.begin() + (c + 1) * n)));
        const W table = std::make_shared<zo_obj>(tc_table, std::make_shared<zenvol::table>(columns));
        auto order_of = [&](const W& a) {
            Ins in{a, zvtest::array<double>({1, long(keys.size())}, keys),
                   std::make_shared<zo_obj>("ComparisonMethod", tc_char),
                   std::make_shared<zo_obj>(methods[g() % 3], tc_char),
                   std::make_shared<zo_obj>("MissingPlacement", tc_char),
                   std::make_shared<zo_obj>(placements[g() % 3], tc_char)};
            const Outs out = zv::call("sortrows", in, 2);
            const auto& i = out[1]->get<matrix<double>>();
            return std::vector<double>(i.begin(), i.end());
        };
        const std::uint64_t options = g();
        g.seed(options);
        const auto from_table = order_of(table);
        g.seed(options);
        ASSERT_EQ(from_table, order_of(zvtest::array<T>({n, m}, data))) << "trial " << trial;
    }
}

TEST_F(SortrowsTest, TableTieRunsEqualTheMatrixEngine)
{
    check_table_against_matrix<double>({NAN, 0.0, -0.0, 1.0, -1.0, 2.0}, 23);
    check_table_against_matrix<std::complex<double>>({{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {0, 0}}, 29);
    check_table_against_matrix<int8>({-128, 127, -127, 0, 1, -1}, 31);
}

} // namespace
