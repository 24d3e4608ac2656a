// num2str against plain references on random data: the default precision
// (found from the largest finite value, not element by element) and the
// format path (our own conversions, not the C formatter) beside snprintf.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "print.hpp"
#include "queries/values.hpp"

using namespace qt;

namespace {

// Keeps a library alive during each test, so the builtins that call1 reaches are registered. The
// registration test does without it, since it must clear the journal before its library is built.
class NumberText : public ::testing::Test {
protected:
    zv::library lib;
};

// The rows of a char matrix, each without its outer blanks.
std::vector<std::string> rows_of(const V& v)
{
    const auto& m = v->get<matrix<char>>();
    std::vector<std::string> rows;
    for (long r = 0; r < m.rows(); ++r) {
        std::string s;
        for (long c = 0; c < m.cols(); ++c)
            s += m[r + c * m.rows()];
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
        // erased; min then keeps the second npos away from substr, which would throw.
        s.erase(s.find_last_not_of(' ') + 1);
        rows.push_back(s.substr(std::min(s.find_first_not_of(' '), s.size())));
    }
    return rows;
}

std::string text_of(const V& v)
{
    const auto& m = v->get<matrix<char>>();
    return std::string(m.data(), static_cast<std::size_t>(m.numel()));
}

// Cycles through four kinds by k % 4: widely spread magnitudes, powers of ten from 1e-16 to 1e16,
// the doubles just below such powers, and whole numbers up to 1e6 in size.
template <class F> std::vector<F> awkward(long n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<F> v;
    for (long k = 0; k < n; ++k) {
        switch (k % 4) {
        case 0: v.push_back(static_cast<F>(mantissa(gen) * std::pow(10.0, exponent(gen)))); break;
        case 1: v.push_back(static_cast<F>(std::pow(10.0, exponent(gen) % 17))); break; // exact powers: digit edges
        // The double just below 1000 has three digits before the point, 1000 has four; for float
        // the cast rounds it back up to the power.
        case 2: v.push_back(static_cast<F>(std::nextafter(std::pow(10.0, exponent(gen) % 17), 0.0))); break;
        default: v.push_back(static_cast<F>(std::round(mantissa(gen) * 1e5))); break;
        }
    }
    return v;
}

// The rule element by element, in the element's own precision.
template <class F> long long reference_precision(const std::vector<F>& v)
{
    double d = 0;
    for (F x : v) {
        // Counts the digits before the point: 1234.5 gives floor(3.09 + 1) = 4. Zero gives minus
        // infinity and negative values NaN; these fail c >= 1 and, like infinities, count as one
        // digit.
        F c = std::floor(std::log10(x) + F(1));
        d = std::max(d, c >= F(1) && !std::isinf(c) ? static_cast<double>(c) : 1.0);
    }
    const long long digits = static_cast<long long>(d);
    // 4 digits ask for a precision of 8, 11 for 15, and from 12 on the answer stays at 16.
    return digits < 12 ? digits + 4 : 16;
}

// Runs num2str twice, without a precision and with the reference one, and compares the printed
// results, on columns of 1 to 118 values.
template <class F> void check_default_precision(unsigned seed)
{
    for (int round = 0; round < 40; ++round) {
        std::vector<F> v = awkward<F>(1 + round * 3, seed + static_cast<unsigned>(round));
        // Infinity and NaN must not change the precision found from the finite values, so they
        // join in separate rounds.
        if (round % 5 == 1)
            v.push_back(std::numeric_limits<F>::infinity());
        if (round % 5 == 2)
            v.push_back(std::numeric_limits<F>::quiet_NaN());
        const long n = static_cast<long>(v.size());
        V x = array<F>({n, 1}, v);
        const W fast = call1("num2str", {x});
        const W plain = call1("num2str", {x, num(static_cast<double>(reference_precision(v)))});
        ASSERT_EQ(zv::print(*fast), zv::print(*plain)) << "round " << round;
    }
}

TEST_F(NumberText, DefaultPrecisionMatchesTheRuleElementByElement)
{
    check_default_precision<double>(11);
    check_default_precision<float>(23);
}

std::string printf_one(const char* format, double x)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}
std::string printf_one(const char* format, long long x)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

TEST_F(NumberText, FormatPathMatchesPrintfOnRandomData)
{
    const std::vector<double> v = awkward<double>(3000, 5);
    const long n = static_cast<long>(v.size());
    V x = array<double>({n, 1}, v);
    // The brackets mark the field's edges, so rows_of cannot trim away the blanks that a width or
    // flag puts there.
    for (const char* f : {"[%10.4f]", "[%g]", "[%.3e]", "[%+08.2f]", "[%-12.5G]", "[% .0f]", "[%#.3g]", "[%#10.0e]",
                          "[%.17g]", "[%E]", "[%.0e]"}) {
        const std::vector<std::string> rows = rows_of(call1("num2str", {x, text(f)}));
        ASSERT_EQ(rows.size(), v.size());
        for (std::size_t k = 0; k < v.size(); ++k)
            ASSERT_EQ(rows[k], printf_one(f, v[k])) << f << " of " << v[k];
    }
    // fmod keeps the values within 2e9 of zero, inside the range of a 32-bit integer, and trunc
    // makes them whole for the integer conversions.
    std::vector<double> whole;
    for (double d : v)
        whole.push_back(std::trunc(std::fmod(d, 2e9)));
    V w = array<double>({n, 1}, whole);
    for (const char* f : {"[%d]", "[%+06d]", "[%-8.5i]", "[% d]", "[%.0d]"}) {
        const std::vector<std::string> rows = rows_of(call1("num2str", {w, text(f)}));
        std::string lf(f);
        lf.insert(lf.size() - 2, "ll");
        for (std::size_t k = 0; k < v.size(); ++k)
            ASSERT_EQ(rows[k], printf_one(lf.c_str(), static_cast<long long>(whole[k]))) << f << " of " << whole[k];
    }
    for (const char* f : {"[%x]", "[%#X]", "[%#o]", "[%08.3x]", "[%#-10x]", "[%.0o]", "[%u]"}) {
        const std::vector<std::string> rows = rows_of(call1("num2str", {w, text(f)}));
        std::string lf(f);
        lf.insert(lf.size() - 2, "ll");
        for (std::size_t k = 0; k < v.size(); ++k) {
            // Negative values are expected as 32-bit two's complement: -1 becomes 4294967295. The
            // step through long long is needed because converting a negative double straight to
            // unsigned is undefined.
            const long long u = static_cast<long long>(static_cast<std::uint32_t>(static_cast<long long>(whole[k])));
            ASSERT_EQ(rows[k], printf_one(lf.c_str(), u)) << f << " of " << whole[k];
        }
    }
}

TEST_F(NumberText, NumberTextsIgnoreTheProcessLocale)
{
    // Copied at once, since a later setlocale may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A locale with a decimal comma, when the machine has one; the test holds either way.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    // EXPECT, unlike ASSERT, goes on after a failure, so the locale is restored below for later
    // tests.
    EXPECT_EQ(text_of(call1("num2str", {num(1.5)})), "1.5");
    EXPECT_EQ(text_of(call1("num2str", {num(1.5), text("%#.2f")})), "1.50");
    EXPECT_EQ(text_of(call1("num2str", {num(1.5), text("%e")})), "1.500000e+00");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace

namespace {

// Digits the plain way: remainders and quotients in double.
std::string plain_digits(double x, int r)
{
    if (x == 0)
        return "0";
    std::string s;
    while (x > 0) {
        // The lowest digit comes first: 30 in base 16 gives E, then 1, and the reversal makes 1E.
        s += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[static_cast<int>(std::fmod(x, r))];
        x = std::floor(x / r);
    }
    return std::string(s.rbegin(), s.rend());
}

TEST_F(NumberText, BaseDigitsMatchThePlainWayOnRandomData)
{
    std::mt19937_64 gen(17);
    std::vector<double> v;
    // The shift leaves 53 bits, which a double holds exactly; scaling by up to 2^-52 then spreads
    // the values from one digit to full length.
    for (int k = 0; k < 4000; ++k)
        v.push_back(std::floor(std::ldexp(static_cast<double>(gen() >> 11), -static_cast<int>(gen() % 53))));
    v.push_back(9007199254740992.0);
    const long n = static_cast<long>(v.size());
    V x = array<double>({n, 1}, v);
    for (int radix : {2, 3, 7, 10, 16, 36}) {
        const std::vector<std::string> rows = rows_of(call1("dec2base", {x, num(radix)}));
        for (std::size_t k = 0; k < v.size(); ++k) {
            std::string expect = plain_digits(v[k], radix);
            std::string got = rows[k];
            // Shorter numbers are filled with leading zeros to a common width; size() - 1 keeps
            // the last one, so "000" becomes "0".
            got.erase(0, std::min(got.find_first_not_of('0'), got.size() - 1));
            ASSERT_EQ(got, expect) << v[k] << " radix " << radix;
        }
    }
}

TEST_F(NumberText, HexPatternsRoundTripBitForBit)
{
    std::mt19937_64 gen(29);
    std::vector<double> v;
    for (int k = 0; k < 3000; ++k) {
        const std::uint64_t b = gen();
        double d;
        std::memcpy(&d, &b, sizeof d);
        v.push_back(d); // NaN payloads, signed zeros, subnormals and infinities among them
    }
    const long n = static_cast<long>(v.size());
    const W back = call1("hex2num", {call1("num2hex", {array<double>({n, 1}, v)})});
    const auto& m = back->get<matrix<double>>();
    ASSERT_EQ(m.numel(), n);
    // Bytes are compared because under == a NaN differs from itself and -0 equals 0.
    for (long k = 0; k < n; ++k)
        ASSERT_EQ(std::memcmp(&m[k], &v[static_cast<std::size_t>(k)], sizeof(double)), 0) << k;
}

TEST(NumberTextRegistration, BaseConversionsRegisterInTheirOrder)
{
    registry::clear_journal();
    zv::library lib;
    const auto& j = registry::journal();
    auto at = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    const char* order[] = {"base2dec", "dec2base", "hex2dec", "dec2hex", "bin2dec", "dec2bin", "hex2num", "num2hex"};
    // Each name's function must precede its help, and its help the next name's function; stopping
    // after k = 6 keeps order[k + 1] in range.
    for (int k = 0; k + 1 < 8; ++k) {
        EXPECT_LT(at(std::string("+fn ") + order[k]), at(std::string("+help ") + order[k])) << order[k];
        EXPECT_LT(at(std::string("+help ") + order[k]), at(std::string("+fn ") + order[k + 1])) << order[k];
    }
    for (const char* name : {"num2str", "mat2str", "compose", "base2dec", "dec2base", "hex2dec", "dec2hex", "bin2dec",
                             "dec2bin", "hex2num", "num2hex"}) {
        EXPECT_NE(lookup_builtin_function(name), nullptr) << name;
        EXPECT_EQ(lookup_builtin_function(name), lookup_builtin_function(std::string("builtin::") + name)) << name;
        const std::string* help = registry::help_text(name);
        ASSERT_NE(help, nullptr) << name;
        // rfind from position 0 can match only there, so this tests how the help begins; the blank
        // stops a longer name from passing.
        EXPECT_EQ(help->rfind("\n" + std::string(name) + " ", 0), 0u) << name;
    }
}

} // namespace
