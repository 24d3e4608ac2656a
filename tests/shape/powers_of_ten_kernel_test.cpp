// The powers of ten of logspace: the vector form gives the bits of the scalar
// rule (exact integral powers, the math library's pow(10, x) otherwise) for
// every exponent, on and off the library's main path.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

#include "shape/generators.hpp"

namespace {

using zenvol::generators::power_of_ten;
using zenvol::generators::powers_of_ten;

// Exponents of every kind: spread over the range where 10^x is a normal
// number, near zero down to denormals, integral ones (exact powers up to 22,
// pow beyond), the subnormal and overflowing results, and the non-numbers.
std::vector<double> exponents(std::mt19937_64& gen, long n)
{
    std::uniform_real_distribution<double> wide(-330, 320), narrow(-25, 25), unit(0, 1);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& e : x) {
        switch (gen() % 8) {
        case 0: e = wide(gen); break;
        case 1: e = std::ldexp(unit(gen) - 0.5, -static_cast<int>(gen() % 1080)); break;
        case 2: e = std::round(narrow(gen)); break;
        case 3: e = std::round(wide(gen)); break;
        case 4: e = std::bit_cast<double>(gen()); break; // any bit pattern: NaNs, infinities, denormals
        case 5: e = (gen() % 2 ? -1.0 : 1.0) * (gen() % 3 == 0 ? 0.0 : std::numeric_limits<double>::denorm_min()); break;
        default: e = narrow(gen); break;
        }
    }
    return x;
}

void expect_same_bits(const std::vector<double>& x, const std::vector<double>& y)
{
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double want = power_of_ten(x[i]);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(want))
            << "x = " << std::hexfloat << x[i] << " at " << i;
    }
}

TEST(PowersOfTen, TheVectorFormGivesTheScalarRulesBitsOnRandomExponents)
{
    if (!zenvol::generators::powers_of_ten_in_vectors())
        std::cout << "note: the powers of ten run on the scalar rule here\n";
    std::mt19937_64 gen(52);
    // ZV_POWERS_OF_TEN_COUNT runs a longer search by hand.
    const char* more = std::getenv("ZV_POWERS_OF_TEN_COUNT");
    const long n = more ? std::atol(more) : 400000;
    const std::vector<double> x = exponents(gen, n);
    std::vector<double> y(x.size());
    powers_of_ten(x.data(), y.data(), n);
    expect_same_bits(x, y);
}

// logspace's own exponents: j * step + a over rows of random ends, lengths
// around the vector width and the short-row floor.
TEST(PowersOfTen, TheExponentsOfRandomRowsGiveTheScalarRulesBits)
{
    std::mt19937_64 gen(53);
    std::uniform_real_distribution<double> end(-30, 30);
    for (int trial = 0; trial < 200; ++trial) {
        const long n = trial < 100 ? 1 + static_cast<long>(gen() % 300) : 5000;
        const double a = trial % 5 == 0 ? std::round(end(gen)) : end(gen), b = end(gen);
        const double step = (b - a) / static_cast<double>(n - 1 > 0 ? n - 1 : 1);
        std::vector<double> x(static_cast<std::size_t>(n)), y(x.size());
        for (long j = 0; j < n; ++j)
            x[static_cast<std::size_t>(j)] = static_cast<double>(j) * step + a;
        powers_of_ten(x.data(), y.data(), n);
        expect_same_bits(x, y);
    }
}

TEST(PowersOfTen, IntegralExponentsUpTo22AreExactPowers)
{
    std::vector<double> x, y(91);
    for (int k = -45; k <= 45; ++k)
        x.push_back(k);
    powers_of_ten(x.data(), y.data(), static_cast<long>(x.size()));
    double p = 1;
    for (int k = 0; k <= 22; ++k, p *= 10) {
        EXPECT_EQ(y[static_cast<std::size_t>(45 + k)], p) << k;
        EXPECT_EQ(y[static_cast<std::size_t>(45 - k)], 1 / p) << -k;
    }
    expect_same_bits(x, y);
}

} // namespace
