// Conversions by one thread and by the default team, on either side of every
// team threshold: both give what the element rule gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "convert/values.hpp"
#include "frame/element_rules.hpp"
#include "support/teams.hpp"
#include "library.hpp"

using namespace convert_test;
using zvtest::one_thread_then_team;
using zvtest::team_threshold_lengths;

namespace {

class ConversionTeams : public ::testing::Test {
protected:
    zv::library lib;
};

// Every branch of the rules: NaN, infinities, halves, signed zero, both limits.
std::vector<double> awkward_doubles(long n, std::mt19937_64& gen)
{
    std::uniform_real_distribution<double> wide(-5e9, 5e9);
    const double specials[] = {0.5, -0.5, 2.5, -2.5, 127.5, -128.5, 0.49999999999999994, -0.0,
                               255.5, 4294967295.5, 9.3e18, -9.3e18, 2e19, INFINITY, -INFINITY, 0.0};
    std::vector<double> v(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = i % 7 == 0 ? specials[(i / 7) % 16] : std::round(wide(gen)) / (i % 3 + 1);
    return v;
}

template <class T, class S, class Rule>
void expect_rule(const char* name, const std::vector<S>& v, Rule rule)
{
    const long n = static_cast<long>(v.size());
    one_thread_then_team([&] {
        Outs r = zv::call(name, {dense<S>({n, 1}, v)});
        ASSERT_EQ(r[0]->type, class_code_v<T>) << name;
        const auto& m = elements<T>(r[0]);
        ASSERT_EQ(m.numel(), n);
        for (long i = 0; i < n; ++i)
            if (!(m[i] == rule(v[static_cast<std::size_t>(i)])))
                FAIL() << name << " element " << i << " of " << n << " threads " << omp_get_max_threads();
    });
}

TEST_F(ConversionTeams, EveryConversionGivesTheElementRuleOnEitherSideOfEveryThreshold)
{
    std::mt19937_64 gen(9);
    for (long n : team_threshold_lengths()) {
        const std::vector<double> d = awkward_doubles(n, gen);
        expect_rule<int32>("int32", d, [](double x) { return rules::to_integer<int32>(x); });
        expect_rule<uint8>("uint8", d, [](double x) { return rules::to_integer<uint8>(x); });
        expect_rule<int64>("int64", d, [](double x) { return rules::to_integer<int64>(x); });
        expect_rule<single>("single", d, [](double x) { return rules::to_float_class<single>(x); });
        expect_rule<logical>("logical", d, [](double x) { return rules::truth(x); });
        std::vector<int32> i(d.size());
        for (std::size_t k = 0; k < d.size(); ++k)
            i[k] = static_cast<int32>(gen());
        expect_rule<double>("double", i, [](int32 x) { return rules::to_float_class<double>(x); });
        expect_rule<int8>("int8", i, [](int32 x) { return rules::to_integer<int8>(x); });
        expect_rule<logical>("logical", i, [](int32 x) { return rules::truth(x); });
    }
}

// Floating data to every integer class the vector form writes (and the two
// it leaves to the rule): NaN, halves at every limit, signed zeros, and
// lengths that leave every remainder of a vector.
TEST_F(ConversionTeams, SaturatingConversionsOfFloatingDataGiveTheElementRule)
{
    std::mt19937_64 gen(10);
    const double limits[] = {127.5, -128.5, 255.5, 32767.5, -32768.5, 65535.5, 2147483647.5, -2147483648.5,
                             2147483646.5, 4294967295.5, 4294967294.5, -0.5, 0.49999999999999994, -0.0,
                             std::nan(""), INFINITY, -INFINITY, 1e300};
    std::vector<long> lengths = team_threshold_lengths();
    for (long n = 0; n <= 33; ++n)
        lengths.push_back(n);
    for (long n : lengths) {
        std::vector<double> d = awkward_doubles(n, gen);
        for (std::size_t k = 0; k < d.size(); k += 3)
            d[k] = limits[gen() % std::size(limits)] * ((gen() & 1) ? 1.0 : -1.0);
        std::vector<single> f(d.size());
        for (std::size_t k = 0; k < d.size(); ++k)
            f[k] = static_cast<single>(k % 5 == 0 ? d[k] : d[k] / 65536.0);
        auto both = [&](auto t) {
            using T = decltype(t);
            expect_rule<T>(type_str(class_code_v<T>), d, [](double x) { return rules::to_integer<T>(x); });
            expect_rule<T>(type_str(class_code_v<T>), f, [](single x) { return rules::to_integer<T>(x); });
        };
        both(int8{}), both(uint8{}), both(int16{}), both(uint16{});
        both(int32{}), both(uint32{}), both(int64{}), both(uint64{});
    }
}

// A NaN anywhere in a long array refuses the whole conversion to logical.
TEST_F(ConversionTeams, LogicalOfNaNIsRefusedWhereverItSits)
{
    const long n = (frame::streaming_cap() + 1) * frame::elements_per_thread;
    for (long at : {0L, n / 2, n - 1}) {
        std::vector<double> v(static_cast<std::size_t>(n), 2.0);
        v[static_cast<std::size_t>(at)] = std::nan("");
        one_thread_then_team([&] {
            EXPECT_THROW(zv::call("logical", {dense<double>({1, n}, v)}), std::invalid_argument) << at;
        });
    }
}

// logical of both floating classes at every remainder of a vector, zeros and
// signed zeros among the values; a NaN in the first or the last element refused.
TEST_F(ConversionTeams, LogicalOfFloatingDataAtEveryRemainder)
{
    std::mt19937_64 gen(11);
    for (long n = 1; n <= 40; ++n) {
        std::vector<double> d = awkward_doubles(n, gen);
        for (std::size_t k = 1; k < d.size(); k += 4)
            d[k] = (k & 2) ? -0.0 : 0.0;
        const std::vector<single> f(d.begin(), d.end());
        expect_rule<logical>("logical", d, [](double x) { return rules::truth(x); });
        expect_rule<logical>("logical", f, [](single x) { return rules::truth(x); });
        for (long at : {0L, n - 1}) {
            std::vector<double> dn = d;
            std::vector<single> fn = f;
            dn[static_cast<std::size_t>(at)] = std::nan("");
            fn[static_cast<std::size_t>(at)] = std::nanf("");
            EXPECT_THROW(zv::call("logical", {dense<double>({1, n}, dn)}), std::invalid_argument) << n << " " << at;
            EXPECT_THROW(zv::call("logical", {dense<single>({1, n}, fn)}), std::invalid_argument) << n << " " << at;
        }
    }
}

} // namespace
