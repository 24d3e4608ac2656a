// Ranges of the numeric classes and char: the operand readers, the integer
// range rule and the floating-point fill.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/colon.hpp"
#include "shape/generators.hpp"

namespace zenvol {

namespace {

using wide = __int128;

// The generated row is real even for a complex class, so this maps std::complex<T> to its
// component type T and leaves other types as they are.
template <class T> struct real_of {
    using type = T;
};
template <class T> struct real_of<std::complex<T>> {
    using type = T;
};

// Marked noreturn so that the length checks can call it and fall straight through to code that
// relies on a representable count.
[[noreturn]] void too_long() { throw std::runtime_error(frame::tr(generator_msg::too_long)); }

// The first element of a double, single or complex operand as R (complex: the real part).
template <class R> R operand_as(const zo_obj& op)
{
    // A class that the dense dispatch does not handle leaves x at zero.
    R x{};
    frame::dispatch_dense(
        op.type,
        [&](auto t) {
            using E = typename decltype(t)::type;
            const E& e = op.get<matrix<E>>()[0];
            if constexpr (is_complex_v<E>)
                x = static_cast<R>(e.real());
            else
                x = static_cast<R>(e);
        },
        [] {});
    return x;
}

// An integer operand: its own class (char for char) unchanged; a double
// must be integral, and one outside the class's bounds is reported through
// in_range with its exact value kept (clamped far beyond any class).
template <class T> wide integer_operand(const zo_obj& op, bool& in_range, double& raw)
{
    in_range = true;
    if (op.type != tc_double) {
        if constexpr (std::is_same_v<T, char>)
            return static_cast<signed char>(op.get<matrix<char>>()[0]);
        else
            return op.get<matrix<T>>()[0];
    }
    // Only a double reaches this point. raw receives it before any test, so the caller can quote
    // the value in its message.
    const double v = op.get<matrix<double>>()[0];
    raw = v;
    // NaN and the infinities fail here too: trunc(v) - v is then NaN, which compares unequal to 0.
    // The code below therefore sees finite whole numbers only.
    if (std::trunc(v) - v != 0)
        frame::user_error(generator_msg::integral_double);
    using L = std::conditional_t<std::is_same_v<T, char>, signed char, T>;
    const double lo = static_cast<double>(std::numeric_limits<L>::min());
    // 2^63 and 2^64 are the first doubles beyond int64 and uint64.
    const double hi_excl = std::ldexp(1.0, std::numeric_limits<L>::digits);
    // For int8, digits is 7, so the accepted range is -128 <= v < 128: 127 passes and 128 does
    // not. The upper bound is exclusive because the largest int64 and uint64 have no exact double.
    if (v >= lo && v < hi_excl)
        return static_cast<wide>(v);
    in_range = false;
    // 2^100 fits in the 128-bit wide type, so the cast stays defined for a double as large as
    // 1e300, and the sign of the value survives.
    const double cap = std::ldexp(1.0, 100);
    return static_cast<wide>(std::clamp(v, -cap, cap));
}

// Start and stop must fit the class, so unlike the step they raise an error when out of range.
template <class T> wide integer_end(const zo_obj& op)
{
    bool in_range = true;
    double raw = 0;
    wide v = integer_operand<T>(op, in_range, raw);
    if (!in_range)
        frame::user_error(generator_msg::integer_range, raw);
    return v;
}

template <class T> void integer_range(matrix<T>& r, wide s, wide d, wide e)
{
    if (d == 0 || (d > 0 && s > e) || (d < 0 && s < e)) {
        r = matrix<T>(1, 0);
        return;
    }
    // The difference is taken in 128 bits, since the span from the lowest to the highest int64
    // does not fit in 64. For 1:2:8 the span is 7 and n is 3, which gives the four elements 1, 3,
    // 5 and 7.
    const wide span = e > s ? e - s : s - e;
    const wide n = span / (d > 0 ? d : -d);
    if (n + 1 > static_cast<wide>(std::numeric_limits<long>::max()))
        too_long();
    r = matrix<T>(dim_vec{1, static_cast<long>(n + 1)}, uninitialized);
    // Every element lies between s and e, so the arithmetic modulo 2^64
    // gives it exactly.
    const auto s64 = static_cast<uint64>(s);
    // A negative step wraps: for 10:-3:1 the element at k = 2 is 10 + 2 * (2^64 - 3), which is 4
    // modulo 2^64. A step clamped to 2^100 exceeds any span, so n is 0 and only k = 0 is
    // evaluated.
    const auto d64 = static_cast<uint64>(d);
    generators::fill_from_index(r.data(), static_cast<long>(n + 1),
                                [=](long k) { return static_cast<T>(s64 + static_cast<uint64>(k) * d64); });
}

} // namespace

template <class T> void colon_range_fill(matrix<T>& r, T a, T d, T b)
{
    if (std::isnan(d) || std::isnan(a) || std::isnan(b)) {
        r = matrix<T>(1, 1, std::numeric_limits<T>::quiet_NaN());
        return;
    }
    if ((d < 0 && b > a) || (d > 0 && a > b) || d == 0) {
        r = matrix<T>(1, 0);
        return;
    }
    // Must come before the division: for two equal infinite ends b - a would be NaN, while the
    // result is the single element a.
    if (a == b) {
        r = matrix<T>(1, 1, a);
        return;
    }
    const T n = (b - a) / d;
    if (std::isnan(n)) {
        r = matrix<T>(1, 1, std::numeric_limits<T>::quiet_NaN());
        return;
    }
    const T limit = std::ldexp(T(1), 63);
    if (std::isinf(n) || n >= limit)
        too_long();
    uint64 m = static_cast<uint64>(std::floor(n));
    // Rounding can leave the quotient just under a whole number. For 0:0.1:0.3 it is
    // 2.9999999999999996, so m is 2; the next element, 0.30000000000000004, misses 0.3 by less
    // than the tolerance, and m becomes 3, giving four elements.
    const T last = static_cast<T>(m + 1) * d + a;
    if (std::max(std::fabs(b), std::fabs(last)) * std::numeric_limits<T>::epsilon() > std::fabs(last - b))
        ++m;
    if (m >= static_cast<uint64>(std::numeric_limits<long>::max()))
        too_long();
    const long count = static_cast<long>(m + 1);
    r = matrix<T>(dim_vec{1, count}, uninitialized);
    // The general formula would compute 0 * inf, which is NaN, for the first element. With an
    // infinite step only the start is in range, so count is 1 here.
    if (std::isinf(d)) {
        r[0] = a;
        return;
    }
    generators::fill_from_index(r.data(), count, [=](long k) { return static_cast<T>(k) * d + a; });
}

template <class T> void colon_generate(const zo_obj& start, const zo_obj& step, const zo_obj& stop, zo_obj& r)
{
    using E = typename real_of<T>::type;
    r.copy_on_write();
    auto& m = r.get<matrix<E>>();
    // Tested first because the operand readers take element 0 without looking at the size.
    if (start.base()->is_empty() || step.base()->is_empty() || stop.base()->is_empty()) {
        m = matrix<E>(1, 0);
        return;
    }
    if constexpr (std::is_floating_point_v<E>) {
        const E a = operand_as<E>(start);
        const E b = operand_as<E>(stop);
        colon_range_fill<E>(m, a, operand_as<E>(step), b);
    } else {
        const wide s = integer_end<T>(start);
        const wide e = integer_end<T>(stop);
        bool in_range = true;
        double raw = 0;
        // A step outside the class is legal, so in_range is not checked: 5:-1:1 in uint8 needs -1,
        // which uint8 cannot hold.
        const wide d = integer_operand<T>(step, in_range, raw);
        integer_range<T>(m, s, d, e);
    }
}

// The template bodies are in this source file, so other files can link only to the instantiations
// listed here; the time ranges use the double one.
template void colon_range_fill<double>(matrix<double>&, double, double, double);
template void colon_range_fill<single>(matrix<single>&, single, single, single);
#define ZV_COLON_GENERATE(C, T) template void colon_generate<T>(const zo_obj&, const zo_obj&, const zo_obj&, zo_obj&);
ZENVOL_DENSE_CLASSES(ZV_COLON_GENERATE)
#undef ZV_COLON_GENERATE

} // namespace zenvol
