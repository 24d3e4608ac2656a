// The array generators: properties over many orders and lengths that a
// table of cases cannot list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "library.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

class Generators : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(Generators, MagicSquaresOfEveryOrder)
{
    for (long n = 3; n <= 34; ++n) {
        Outs r = zv::call("magic", {num(static_cast<double>(n))});
        ASSERT_EQ(r[0]->type, tc_double);
        const auto& m = r[0]->get<matrix<double>>();
        ASSERT_EQ(m.dims(), (dim_vec{n, n}));
        const double sum = static_cast<double>(n * (n * n + 1) / 2);
        std::vector<int> seen(static_cast<std::size_t>(n * n + 1), 0);
        double d1 = 0, d2 = 0;
        for (long i = 0; i < n; ++i) {
            double row = 0, col = 0;
            for (long j = 0; j < n; ++j) {
                row += m[j * n + i];
                col += m[i * n + j];
                ++seen[static_cast<std::size_t>(m[j * n + i])];
            }
            EXPECT_EQ(row, sum) << "n=" << n << " row " << i;
            EXPECT_EQ(col, sum) << "n=" << n << " column " << i;
            d1 += m[i * n + i];
            d2 += m[(n - 1 - i) * n + i];
        }
        EXPECT_EQ(d1, sum) << "n=" << n;
        EXPECT_EQ(d2, sum) << "n=" << n;
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), n * n) << "n=" << n;
    }
    Outs ten = zv::call("magic", {num(10)});
    const auto& m = ten[0]->get<matrix<double>>();
    std::vector<double> first;
    for (long j = 0; j < 10; ++j)
        first.push_back(m[j * 10]);
    EXPECT_EQ(first, (std::vector<double>{92, 99, 1, 8, 15, 67, 74, 26, 58, 65}));
}

// The fill against a plain reference: k*d + a for every k, lengths from the tolerance rule.
TEST_F(Generators, ColonFillMatchesThePlainFormula)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-100, 100);
    for (int t = 0; t < 200; ++t) {
        const double a = u(gen), d = std::abs(u(gen)) / 7 + 1e-3, b = a + std::abs(u(gen)) * 50;
        Outs r = zv::call("colon", {num(a), num(d), num(b)});
        const auto& m = r[0]->get<matrix<double>>();
        ASSERT_GT(m.numel(), 0);
        for (long k = 0; k < m.numel(); ++k)
            ASSERT_EQ(m[k], static_cast<double>(k) * d + a);
        const double last = m[m.numel() - 1];
        EXPECT_LE(last, b + std::max(std::abs(b), std::abs(last)) * 2.220446049250313e-16);
    }
}

} // namespace
