// int8 .. uint64: payload sharing, slot replacement, the parallel threshold, the warning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "convert/values.hpp"
#include "frame/element_rules.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

// Compares the integer builtins with the element rule, and that rule in turn with a slow, literal
// version written here, so an error in the shared rule cannot hide behind itself. The remaining
// tests fix what happens to the output slot: replaced for an input of the same class, written in
// place for another class, untouched on a refusal. Complex inputs are also checked for their
// warning.
class IntegerClasses : public ::testing::Test {
protected:
    zv::library lib;
};

// Values that exercise every branch of the rule: NaN, infinities, halves, both limits.
std::vector<double> awkward_doubles(long n)
{
    std::mt19937_64 gen(42);
    // The range passes the limits of the 32-bit classes but stays well inside those of int64.
    std::uniform_real_distribution<double> wide(-5e9, 5e9);
    const double specials[] = {std::nan(""), INFINITY, -INFINITY, 0.5, -0.5, 2.5, -2.5, 127.5, -128.5,
                               0.49999999999999994, -0.0, 255.5, 4294967295.5, 9.3e18, -9.3e18, 2e19};
    std::vector<double> v(static_cast<std::size_t>(n));
    // Every seventh element is a special value, so 112 elements go through all 16. The others are
    // whole numbers divided by 1, 2 or 3, which also yields halves and thirds.
    for (long i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = i % 7 == 0 ? specials[(i / 7) % 16] : std::round(wide(gen)) / (i % 3 + 1);
    return v;
}

template <class T> void expect_converted(const std::string& name, long n)
{
    std::vector<double> v = awkward_doubles(n);
    Outs r = zv::call(name, {dense<double>({1, n}, v)});
    ASSERT_EQ(r[0]->type, class_code_v<T>);
    const auto& m = elements<T>(r[0]);
    ASSERT_EQ(m.numel(), n);
    // FAIL leaves only this helper at the first wrong element, so the caller still goes on to the
    // next class.
    for (long i = 0; i < n; ++i)
        if (m[i] != rules::to_integer<T>(v[static_cast<std::size_t>(i)]))
            FAIL() << name << " element " << i << " of " << n;
}

TEST_F(IntegerClasses, BothSidesOfTheParallelThresholdAgreeWithTheElementRule)
{
    for (long n : {100000L, 100001L}) {
        expect_converted<int8>("int8", n);
        expect_converted<int32>("int32", n);
        expect_converted<uint32>("uint32", n);
        expect_converted<int64>("int64", n);
        expect_converted<uint64>("uint64", n);
    }
}

// The rule as it reads: NaN is 0, round half away from zero, then clamp to
// T's limits (a rounded value at or past a limit's F value is that limit).
template <class T, class F> T plain_saturating(F x)
{
    using lim = std::numeric_limits<T>;
    // NaN has to go first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(x))
        return 0;
    // std::round is exact for 0.49999999999999994 and gives 0, where adding 0.5 and taking the
    // floor would give 1.
    const F r = std::round(x);
    // The limit itself may round up in F: the int32 maximum is 2147483648.0 in single. With >=
    // that value is clamped here and never reaches the cast, where it would overflow.
    if (r >= static_cast<F>(lim::max()))
        return lim::max();
    if (r <= static_cast<F>(lim::min()))
        return lim::min();
    return static_cast<T>(r);
}

template <class T, class F> void expect_plain_rule(const std::vector<double>& values)
{
    for (double d : values) {
        const F x = static_cast<F>(d);
        // For a positive x the neighbours are the values of F just below and just above it, the
        // closest possible probes of a rounding or clamping edge.
        for (F y : {x, std::nextafter(x, F(0)), std::nextafter(x, std::numeric_limits<F>::infinity())})
            ASSERT_EQ(rules::to_integer<T>(y), (plain_saturating<T, F>(y))) << y;
    }
}

template <class F> void expect_plain_rule_for_every_class(const std::vector<double>& values)
{
    expect_plain_rule<int8, F>(values);
    expect_plain_rule<uint8, F>(values);
    expect_plain_rule<int16, F>(values);
    expect_plain_rule<uint16, F>(values);
    expect_plain_rule<int32, F>(values);
    expect_plain_rule<uint32, F>(values);
    expect_plain_rule<int64, F>(values);
    expect_plain_rule<uint64, F>(values);
}

TEST_F(IntegerClasses, ElementRuleMatchesRoundingThenClampingNearEveryLimit)
{
    std::vector<double> values = awkward_doubles(20000);
    // The two largest limits round to 2^63 and 2^64 in double, where offsets of 1 or less vanish;
    // there the neighbours taken in expect_plain_rule do the probing.
    for (double limit : {127.0, 128.0, 255.0, 256.0, 32767.0, 32768.0, 65535.0, 65536.0, 2147483647.0, 2147483648.0,
                         4294967295.0, 4294967296.0, 9223372036854775807.0, 18446744073709551615.0})
        for (double offset : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0}) {
            // For example 127.0 + 0.5 rounds to 128 and must come out of int8 as 127.
            values.push_back(limit + offset);
            values.push_back(-limit + offset);
        }
    expect_plain_rule_for_every_class<double>(values);
    expect_plain_rule_for_every_class<single>(values);
}

TEST_F(IntegerClasses, SameClassSharesThePayloadThroughANewSlotValue)
{
    W x = dense<int16>({2, 3}, {1, 2, 3, 4, 5, 6});
    W placeholder = zo_obj::make_void(1);
    Outs out{placeholder};
    Ins in{x};
    lookup_builtin_function("int16")(in, out);
    EXPECT_NE(out[0].get(), placeholder.get());
    EXPECT_NE(out[0].get(), x.get());
    EXPECT_EQ(out[0]->type, tc_int16);
    EXPECT_EQ(out[0]->payload.get(), x->payload.get());
    EXPECT_TRUE(placeholder->is_void()); // the old slot value is left alone
}

TEST_F(IntegerClasses, AnotherClassIsWrittenIntoThePlaceholder)
{
    W placeholder = zo_obj::make_void(1);
    Outs out{placeholder};
    Ins in{dense<double>({1, 1}, {3.5})};
    lookup_builtin_function("uint8")(in, out);
    EXPECT_EQ(out[0].get(), placeholder.get());
    ASSERT_EQ(placeholder->type, tc_uint8);
    EXPECT_EQ(elements<uint8>(placeholder)[0], 4);
}

TEST_F(IntegerClasses, ComplexInputWarnsOncePerCallEvenWhenEmptyOrLarge)
{
    const std::string warning = "警告：将复数转成整数时，会忽略虚部。\n";
    {
        console_capture cap;
        // With a million complex elements, an exact match of the captured text shows that the
        // warning comes per call and not per element or thread.
        std::vector<complex_double> big(1000000, complex_double(2.5, 1));
        Outs r = zv::call("int32", {dense<complex_double>({1000, 1000}, big)});
        EXPECT_EQ(cap.warnings, warning);
        EXPECT_EQ(elements<int32>(r[0])[999999], 3);
    }
    {
        console_capture cap;
        // The warning depends on the class alone, so a null payload raises it as well.
        zv::call("uint16", {std::make_shared<zo_obj>(tc_complex_single, nullptr)});
        EXPECT_EQ(cap.warnings, warning);
    }
}

TEST_F(IntegerClasses, RefusalsLeaveTheSlotUntouched)
{
    // The 7.0 serves as a marker: the refusal must come before anything is written to the slot.
    W slot = std::make_shared<zo_obj>(7.0);
    Outs out{slot};
    Ins in{sparse<double>(1, 1, {{0, 0, 1.0}})};
    try {
        lookup_builtin_function("uint8")(in, out);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "不支持将 sparse double 转化为 uint8 类型。");
    }
    EXPECT_EQ(slot->type, tc_double);
    EXPECT_EQ(elements<double>(slot)[0], 7.0);
}

} // namespace
