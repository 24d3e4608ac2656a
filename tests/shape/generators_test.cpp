// The array generators: properties over many orders and lengths that a
// table of cases cannot list.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <numeric>
#include <random>

#include "library.hpp"
#include "support/library_team.hpp"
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

// logspace's rule for one element, written out plainly: 10^x exactly (the
// number "1e<x>" reads as) for an integral x up to 22 in magnitude, pow(10, x)
// for any other.
double plain_power_of_ten(double x)
{
    if (x == std::trunc(x) && std::fabs(x) <= 22)
        return std::strtod(("1e" + std::to_string(static_cast<int>(x))).c_str(), nullptr);
    return std::pow(10.0, x);
}

// The row logspace(a, b, n) of class T (double or single), element by element.
template <class T> std::vector<T> plain_logspace(T a, T b, long n)
{
    const T pi = static_cast<T>(3.141592653589793);
    if (std::fabs(b - pi) < std::numeric_limits<T>::epsilon())
        b = std::log10(b);
    auto p = [](T x) { return static_cast<T>(plain_power_of_ten(static_cast<double>(x))); };
    std::vector<T> y(static_cast<std::size_t>(std::max(n, 0L)));
    if (n == 1)
        return {p(b)};
    if (a == b) {
        std::fill(y.begin(), y.end(), p(a));
        return y;
    }
    if (n == 0)
        return y;
    const T step = (b - a) / static_cast<T>(n - 1);
    for (long j = 1; j + 1 < n; ++j)
        y[static_cast<std::size_t>(j)] = p(static_cast<T>(j) * step + a);
    y[0] = p(a);
    y[static_cast<std::size_t>(n - 1)] = p(b);
    return y;
}

template <class T> void expect_plain_logspace(T a, T b, long n)
{
    const W ends[2] = {std::make_shared<zo_obj>(a), std::make_shared<zo_obj>(b)};
    Outs r = zv::call("logspace", {ends[0], ends[1], num(static_cast<double>(n))});
    const auto& m = r[0]->get<matrix<T>>();
    const std::vector<T> want = plain_logspace(a, b, n);
    ASSERT_EQ(m.numel(), static_cast<long>(want.size()));
    ASSERT_EQ(std::memcmp(m.data(), want.data(), want.size() * sizeof(T)), 0)
        << "logspace(" << a << ", " << b << ", " << n << ")";
}

// Random ends, integral ones among them (their exact powers), the pi rule,
// rows short and long, on one thread and on a team: every element has the
// bits of the plain rule.
TEST_F(Generators, LogspaceMatchesThePlainRuleElementByElement)
{
    std::mt19937_64 gen(52);
    std::uniform_real_distribution<double> end(-40, 40), wide(-320, 310);
    for (int threads : {1, 4}) {
        const library_team team(threads);
        for (int t = 0; t < 120; ++t) {
            const long n = t % 10 == 0 ? 200001 : 1 + static_cast<long>(gen() % 700);
            double a = t % 4 == 0 ? std::round(end(gen)) : end(gen);
            double b = t % 7 == 0 ? 3.141592653589793 : t % 5 == 0 ? wide(gen) : end(gen);
            if (t % 9 == 0)
                a = b;
            expect_plain_logspace<double>(a, b, n);
            expect_plain_logspace<single>(static_cast<single>(a), static_cast<single>(b), n);
        }
        expect_plain_logspace<double>(0, 1, 1000000);
        expect_plain_logspace<double>(-2, 2, 4001);
    }
}

} // namespace
