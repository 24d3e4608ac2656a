// The truncated continued-fraction expansion behind sympy__double2sym.
#include <cmath>
#include <cstdint>

#include "plugin.hpp"

namespace symbolic {

namespace {

constexpr int max_terms = 19;       // after the integer part
constexpr double weight_limit = 1e-15;

// A floor value as a signed 32-bit term; out of range, an infinity or NaN
// gives INT32_MIN, the value of x86's truncating conversion.
std::int32_t to_term(double f)
{
    if (!(f >= -2147483648.0 && f < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(f);
}

} // namespace

std::pair<std::int64_t, std::int64_t> continued_fraction(double x)
{
    static std::int32_t terms[max_terms + 1];

    terms[0] = to_term(std::floor(x));
    double r = x - static_cast<double>(terms[0]);
    double w = 1.0;
    int k = 0;
    for (;;) {
        const double t = 1.0 / r;
        const double f = std::floor(t);
        terms[++k] = to_term(f);
        if (k == max_terms)
            break;
        r = t - f;
        w = w / (f * f);
        if (!(w > weight_limit))
            break;
    }
    if (k < 2)
        return {terms[0], 1};

    // The last term made is dropped. Numerator and denominator wrap modulo
    // 2^32 as 32-bit integers; the final step is 64-bit.
    std::uint32_t n = static_cast<std::uint32_t>(terms[k - 1]);
    std::uint32_t d = 1;
    for (int i = k - 2; i >= 1; --i) {
        const std::uint32_t next = static_cast<std::uint32_t>(terms[i]) * n + d;
        d = n;
        n = next;
    }
    const std::int64_t num = static_cast<std::int32_t>(n);
    const std::int64_t den = static_cast<std::int32_t>(d);
    return {static_cast<std::int64_t>(terms[0]) * num + den, num};
}

} // namespace symbolic
