// discretize of datetimes where the stand-in interpreter cannot reach: a
// host without timeofday, calendar shifts beyond ICU's 32-bit fields and a
// time in the first pass of a repeated hour; the uniform-bins rule at the
// ends of the double range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include <unicode/gregocal.h>

#include "categorical/discretize/discretize.hpp"
#include "zenvol/registry.hpp"

using namespace zenvol;

namespace {

V datetimes(std::vector<double> ms, const std::string& zone)
{
    auto* d = new datetime(1, static_cast<long>(ms.size()));
    std::copy(ms.begin(), ms.end(), d->data().data());
    d->set_timezone(zone);
    return std::make_shared<zo_obj>(tc_datetime, d);
}

Outs call_discretize(Ins in, std::size_t nout)
{
    builtin_fn fn = lookup_builtin_function("discretize");
    EXPECT_NE(fn, nullptr);
    Outs out;
    for (std::size_t k = 0; k < nout; ++k)
        out.push_back(std::make_shared<zo_obj>());
    fn(in, out);
    return out;
}

constexpr double day_ms = 86400000.0;

// Interval names ask the host's timeofday; without it the call fails with
// the untranslated text, every time, while plain bins need no host builtin.
TEST(discretize, names_without_timeofday_fail)
{
    ASSERT_EQ(lookup_builtin_function("timeofday"), nullptr);
    const V x = datetimes({10 * day_ms + 3600000.0}, "");
    const V week = std::make_shared<zo_obj>("week", tc_char);
    const V flag = std::make_shared<zo_obj>("categorical", tc_char);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            call_discretize({x, week, flag}, 1);
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "内置函数 [\"timeofday\"] 未找到。");
        }
    }
    const Outs out = call_discretize({x, week}, 1);
    EXPECT_EQ(out[0]->get<matrix<double>>()[0], 1.0);
    // Names of left edges alone ask for it as well.
    const V day = std::make_shared<zo_obj>("day", tc_char);
    EXPECT_THROW(call_discretize({x, day, flag}, 1), std::runtime_error);
}

// Shifts of more than 2^31 - 1 units go to the calendar in pieces.
TEST(discretize, calendar_shifts_beyond_32_bits)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(*icu::TimeZone::getGMT(), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const struct {
        int unit;
        int64 n;
        double ms;
    } shifts[] = {
        {9, 3000000000LL, 3e12},       {9, -3000000000LL, -3e12},       {8, 5000000000LL, 3e14},
        {7, 2147483648LL, 2147483648.0 * 3600000}, {6, 2147483647LL + 1000, -1},
    };
    for (const auto& s : shifts) {
        cal.setTime(0, status);
        const double t = calendar_add_units(cal, s.unit, s.n);
        if (s.ms != -1)
            EXPECT_EQ(t, s.ms) << "unit " << s.unit << " n " << s.n;
        else
            EXPECT_GT(t, 1e17) << "unit " << s.unit; // beyond the calendar's span: pinned, not wrapped
    }
}

// 01:30 EDT on the day New York sets its clocks back: the hour that holds
// it starts at 01:00 EDT, not at the later 01:00 EST.
TEST(discretize, first_pass_of_a_repeated_hour)
{
    const double first_half_past_one = 1730611800000.0; // 2024-11-03 05:30 UTC
    const V x = datetimes({first_half_past_one}, "America/New_York");
    const Outs out = call_discretize({x, std::make_shared<zo_obj>("hour", tc_char)}, 2);
    EXPECT_EQ(out[0]->get<matrix<double>>()[0], 1.0);
    const auto& e = out[1]->get<datetime>();
    ASSERT_EQ(e.numel(), 2);
    EXPECT_EQ(e.data()[0], first_half_past_one - 1800000.0);
    EXPECT_EQ(e.data()[1], first_half_past_one + 1800000.0);
}

// Whatever the spread, the edges are finite, ordered and cover [lo, hi].
TEST(discretize, uniform_edges_stay_finite_at_the_ends_of_the_range)
{
    std::mt19937_64 gen(41);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int> exponent(1000, 1024), count(1, 40);
    for (int trial = 0; trial < 2000; ++trial) {
        double a = std::ldexp(mantissa(gen), exponent(gen)), b = std::ldexp(mantissa(gen), exponent(gen));
        const double lo = -std::min(a, DBL_MAX), hi = trial % 3 == 0 ? std::min(b, DBL_MAX) / 8 : std::min(b, DBL_MAX);
        const int n = count(gen);
        const std::vector<double> e = discretize_uniform_edges(n, lo, hi, (hi - lo) / n);
        ASSERT_EQ(e.size(), static_cast<std::size_t>(n) + 1) << lo << " " << hi << " " << n;
        EXPECT_LE(e.front(), lo);
        EXPECT_GE(e.back(), hi);
        for (std::size_t i = 0; i < e.size(); ++i) {
            ASSERT_TRUE(std::isfinite(e[i])) << lo << " " << hi << " " << n << " edge " << i;
            if (i > 0) {
                ASSERT_LE(e[i - 1], e[i]) << lo << " " << hi << " " << n << " edge " << i;
            }
        }
    }
}

} // namespace
