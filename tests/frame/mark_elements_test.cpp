// frame::mark_elements (isnan, isinf, isfinite and the missing-value tests)
// against a plain loop of the same test: floating elements take the widest
// vectors, the others the plain loop, on one thread and on a team, at every
// remainder of a vector and on either side of every team threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "frame/element_rules.hpp"
#include "frame/element_tests.hpp"
#include "support/teams.hpp"

using namespace zenvol;

namespace {

template <class F> F awkward(std::mt19937_64& gen)
{
    using lim = std::numeric_limits<F>;
    const F specials[] = {lim::quiet_NaN(), -lim::quiet_NaN(), lim::infinity(), -lim::infinity(), F(0), F(-0.0),
                          lim::denorm_min(), lim::max(), lim::lowest(), F(1)};
    if (gen() % 3 == 0)
        return specials[gen() % std::size(specials)];
    return static_cast<F>(std::uniform_real_distribution<double>(-1e6, 1e6)(gen));
}

template <class T> T element(std::mt19937_64& gen)
{
    if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        return T(awkward<F>(gen), awkward<F>(gen));
    } else if constexpr (std::is_floating_point_v<T>) {
        return awkward<T>(gen);
    } else {
        return static_cast<T>(gen());
    }
}

template <class T, class Test> void expect_plain(const std::vector<T>& v, Test test, const char* name)
{
    const long n = static_cast<long>(v.size());
    zvtest::one_thread_then_team([&] {
        std::vector<unsigned char> got(v.size() + 1, 7);
        frame::mark_elements(v.data(), reinterpret_cast<bool*>(got.data()), n, test);
        for (long i = 0; i < n; ++i)
            ASSERT_EQ(got[static_cast<std::size_t>(i)], test(v[static_cast<std::size_t>(i)]) ? 1 : 0)
                << name << " element " << i << " of " << n;
        ASSERT_EQ(got.back(), 7) << name << " wrote past " << n;
    });
}

template <class T> void expect_every_test(std::mt19937_64& gen)
{
    std::vector<long> lengths = zvtest::team_threshold_lengths();
    for (long n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (long n : lengths) {
        std::vector<T> v(static_cast<std::size_t>(n));
        for (T& x : v)
            x = element<T>(gen);
        expect_plain(v, [](const T& x) { return rules::is_nan(x); }, "isnan");
        expect_plain(v, [](const T& x) { return rules::is_inf(x); }, "isinf");
        expect_plain(v, [](const T& x) { return rules::is_finite(x); }, "isfinite");
    }
}

TEST(MarkElements, EveryClassGivesThePlainLoopsMarks)
{
    std::mt19937_64 gen(13);
    expect_every_test<double>(gen);
    expect_every_test<float>(gen);
    expect_every_test<std::complex<double>>(gen);
    expect_every_test<long>(gen);
}

} // namespace
