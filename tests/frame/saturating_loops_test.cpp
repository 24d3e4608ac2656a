// The vector forms of the saturating conversions, each one this processor
// runs (whichever the library would pick), against the element rule: every
// limit and the values next to it, halves, NaN, infinities, signed zeros, at
// every length around a whole step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "frame/saturating_loops.hpp"

using namespace zenvol;

namespace {

// Values where the rule turns: each limit of every class and its halves,
// their floating neighbours, and values no class holds.
template <class F> std::vector<F> turning_values()
{
    std::vector<F> v{F(0), F(-0.0), F(0.5), F(-0.5), F(1.5), F(-1.5), F(2.5), F(-2.5), rules::half_below<F>,
                     -rules::half_below<F>, std::numeric_limits<F>::quiet_NaN(), -std::numeric_limits<F>::quiet_NaN(),
                     std::numeric_limits<F>::infinity(), -std::numeric_limits<F>::infinity(),
                     std::numeric_limits<F>::max(), std::numeric_limits<F>::lowest(), std::numeric_limits<F>::denorm_min(),
                     F(1e-30)};
    for (double limit : {127.0, -128.0, 255.0, 32767.0, -32768.0, 65535.0, 2147483647.0, -2147483648.0, 4294967295.0}) {
        for (double d : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
            const F x = static_cast<F>(limit + d);
            v.insert(v.end(), {x, std::nextafter(x, F(0)), std::nextafter(x, x * 2 + 1)});
        }
    }
    return v;
}

template <class F> std::vector<F> awkward(long n, std::mt19937_64& gen)
{
    const std::vector<F> turning = turning_values<F>();
    std::uniform_real_distribution<double> wide(-5e9, 5e9), narrow(-70000.0, 70000.0);
    std::vector<F> v(static_cast<std::size_t>(n));
    for (F& x : v) {
        switch (gen() % 4) {
        case 0: x = turning[gen() % turning.size()]; break;
        case 1: x = static_cast<F>(wide(gen)); break;
        case 2: x = static_cast<F>(narrow(gen)); break;
        default: x = static_cast<F>(std::round(narrow(gen) * 2) / 2); break;
        }
    }
    return v;
}

// kernel(src, dst, n) writes a whole number of vector steps (fewer than
// `step` elements left over), each element as the rule gives it, and nothing
// beyond what it says it wrote.
template <class T, class F, class Kernel> void expect_rule(Kernel kernel, long step, std::mt19937_64& gen)
{
    for (long n = 0; n <= 4 * step + 3; ++n)
        for (int round = 0; round < 20; ++round) {
            const std::vector<F> src = awkward<F>(n, gen);
            std::vector<T> dst(static_cast<std::size_t>(n) + 1, T(99));
            const long done = kernel(src.data(), dst.data(), n);
            ASSERT_TRUE(done <= n && n - done < step) << n << " " << done;
            for (long i = 0; i < done; ++i)
                ASSERT_EQ(dst[static_cast<std::size_t>(i)], rules::to_integer<T>(src[static_cast<std::size_t>(i)]))
                    << sizeof(T) << "-byte " << (std::is_signed_v<T> ? "signed" : "unsigned") << " of "
                    << src[static_cast<std::size_t>(i)];
            for (long i = done; i <= n; ++i)
                ASSERT_EQ(dst[static_cast<std::size_t>(i)], T(99)) << n << " " << i;
        }
}

template <class T, class F> void expect_every_form(std::mt19937_64& gen)
{
    using namespace frame::saturating_detail;
    static_assert(vector_form<T, F>);
    if (__builtin_cpu_supports("avx2"))
        expect_rule<T, F>(saturate_avx2<T, F>, 32 / sizeof(T), gen);
    if (frame::processor_vectors() == frame::vector_isa::avx512)
        expect_rule<T, F>(saturate_avx512<T, F>, 64 / sizeof(F), gen);
}

TEST(SaturatingLoops, EveryVectorFormGivesTheElementRule)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no vector form on this processor";
    std::mt19937_64 gen(12);
    expect_every_form<std::int8_t, double>(gen);
    expect_every_form<std::uint8_t, double>(gen);
    expect_every_form<std::int16_t, double>(gen);
    expect_every_form<std::uint16_t, double>(gen);
    expect_every_form<std::int32_t, double>(gen);
    expect_every_form<std::uint32_t, double>(gen);
    expect_every_form<std::int8_t, float>(gen);
    expect_every_form<std::uint8_t, float>(gen);
    expect_every_form<std::int16_t, float>(gen);
    expect_every_form<std::uint16_t, float>(gen);
}

} // namespace
