// isnan, isinf and isfinite give the same answers on both sides of their
// parallel thresholds (101 elements, 101 stored values).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "queries/values.hpp"

using namespace qt;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// n doubles with NaN, Inf and -Inf scattered over the array (also at both ends).
std::vector<double> specials(long n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    // The tests run in order, so a multiple of 7 is NaN even when 5 or 11 divides it too: 0 and 35
    // give NaN, 5 gives Inf, 11 gives -Inf and 3 gives 1.5.
    for (long i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = i % 7 == 0 ? nan : i % 5 == 0 ? inf : i % 11 == 0 ? -inf : 0.5 * i;
    // The last element is overwritten so that a loop that stops one short is noticed. This needs n
    // to be at least 1.
    v.back() = nan;
    return v;
}

std::string expected(const std::vector<double>& v, bool (*test)(double), const std::string& shape)
{
    // The text has the form that marks gives for a full array, the shape and then one digit per
    // element, as in "1x3:100".
    std::string s = shape + ":";
    for (double x : v)
        s += test(x) ? '1' : '0';
    return s;
}

class Thresholds : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(Thresholds, DenseBothSidesAgreeWithTheElementTest)
{
    for (long n : {1L, 99L, 100L, 101L, 102L, 1000L}) {
        std::vector<double> v = specials(n);
        V a = array<double>({n, 1}, v);
        const std::string shape = std::to_string(n) + "x1";
        EXPECT_EQ(marks(call1("isnan", {a})), expected(v, [](double x) { return std::isnan(x); }, shape)) << n;
        EXPECT_EQ(marks(call1("isinf", {a})), expected(v, [](double x) { return std::isinf(x); }, shape)) << n;
        EXPECT_EQ(marks(call1("isfinite", {a})), expected(v, [](double x) { return std::isfinite(x); }, shape)) << n;
    }
}

TEST_F(Thresholds, ComplexAndTimeClassesBothSides)
{
    for (long n : {100L, 101L}) {
        std::vector<double> v = specials(n);
        std::vector<complex_double> c;
        // The real part is a finite 1.0, so the imaginary part alone decides the answer and the
        // expected marks of the plain doubles still hold.
        for (double x : v)
            c.emplace_back(1.0, x);
        V z = array<complex_double>({1, n}, c);
        const std::string shape = "1x" + std::to_string(n);
        EXPECT_EQ(marks(call1("isnan", {z})), expected(v, [](double x) { return std::isnan(x); }, shape));
        EXPECT_EQ(marks(call1("isinf", {z})), expected(v, [](double x) { return std::isinf(x); }, shape));
        auto* du = new duration(dim_vec{1, n});
        // The duration holds the same doubles, so the expected strings are again those of v.
        std::copy(v.begin(), v.end(), du->data().begin());
        V d = std::make_shared<zo_obj>(tc_duration, du);
        EXPECT_EQ(marks(call1("isnan", {d})), expected(v, [](double x) { return std::isnan(x); }, shape));
        EXPECT_EQ(marks(call1("isfinite", {d})), expected(v, [](double x) { return std::isfinite(x); }, shape));
    }
}

TEST_F(Thresholds, SparseStoredValuesBothSides)
{
    for (long s : {100L, 101L}) {
        std::vector<triplet<double>> t;
        std::vector<double> v = specials(s);
        // Column k gets a single entry, in row k % 3, which makes the number of stored values
        // equal to s, the count the threshold looks at.
        for (long k = 0; k < s; ++k)
            t.push_back({k % 3, k, v[static_cast<std::size_t>(k)] == 0 ? 1.0 : v[static_cast<std::size_t>(k)]});
        V a = sparse<double>(3, s, t);
        std::string nans = "sparse 3x" + std::to_string(s) + ":", infs = nans;
        // Positions are one-based and run in column order, as k does. For k = 5 the value is Inf,
        // at row 5 % 3 + 1 = 3 and column 6, so "(3,6)" is added to infs.
        for (long k = 0; k < s; ++k) {
            const double x = t[static_cast<std::size_t>(k)].value;
            const std::string at = "(" + std::to_string(k % 3 + 1) + "," + std::to_string(k + 1) + ")";
            if (std::isnan(x))
                nans += at;
            if (std::isinf(x))
                infs += at;
        }
        EXPECT_EQ(marks(call1("isnan", {a})), nans) << s;
        EXPECT_EQ(marks(call1("isinf", {a})), infs) << s;
    }
}

} // namespace
