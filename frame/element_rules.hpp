#pragma once
// Element rules shared by conversion, assignment, concatenation and cast.
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "zenvol/types.hpp"

namespace zenvol::rules {

// The largest value below one half in each precision.
template <class F> inline constexpr F half_below = F(0);
template <> inline constexpr double half_below<double> = 0.49999999999999994; // 0.5 - 2^-54
template <> inline constexpr float half_below<float> = 0.49999997f;           // 0.5 - 2^-25

// Nearest integer, halves away from zero, computed in F's own precision.
template <class F> inline F round_half_away(F x) { return std::trunc(x + std::copysign(half_below<F>, x)); }

// The real part of a complex element, the element itself otherwise.
template <class S> inline auto real_part(const S& v)
{
    if constexpr (is_complex_v<S>)
        return v.real();
    else
        return v;
}

// An integer-valued element as a mathematical integer: char bytes count 0..255.
template <class S> inline auto integral_value(S v)
{
    if constexpr (std::is_same_v<S, char>)
        return static_cast<unsigned char>(v);
    else if constexpr (std::is_same_v<S, bool>)
        return static_cast<int>(v);
    else
        return v;
}

// Saturating conversion to an integer class: NaN to 0, floating values
// rounded half away from zero, everything clamped at T's limits.
template <class T, class S> inline T to_integer(S v)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>);
    using lim = std::numeric_limits<T>;
    if constexpr (is_complex_v<S> || std::is_floating_point_v<S>) {
        auto x = real_part(v);
        using F = decltype(x);
        const F up = static_cast<F>(lim::max()), lo = static_cast<F>(lim::min());
        if constexpr (lim::digits <= std::numeric_limits<F>::digits) {
            // Both limits are values of F: clamping x + copysign(h, x) to
            // them before the conversion's own truncation saturates and
            // rounds at once (the limits are whole numbers, so clamping
            // commutes with truncation). A NaN clamps to some limit and is
            // then replaced by 0. Five vector operations per element.
            const F rounded = x + std::copysign(half_below<F>, x);
            const F below = rounded < up ? rounded : up;
            const F clamped = below > lo ? below : lo;
            const T r = static_cast<T>(clamped);
            return x == x ? r : T(0);
        } else {
            // The upper limit rounds up to 2^digits in F, beyond T: decide
            // the limits on x first. Inside them trunc(x + copysign(h, x))
            // fits T, so the conversion's own truncation does the trunc.
            // Written as selects (NaN is neither inside nor beyond a limit:
            // 0) so loops vectorise.
            const bool inside = x > lo && x < up;
            const T r = static_cast<T>(inside ? x + std::copysign(half_below<F>, x) : F(0));
            return x >= up ? lim::max() : x <= lo ? lim::min() : r;
        }
    } else {
        auto i = integral_value(v);
        if (std::cmp_less(i, lim::min()))
            return lim::min();
        if (std::cmp_greater(i, lim::max()))
            return lim::max();
        return static_cast<T>(i);
    }
}

// A real element as a floating value of precision F: char bytes are signed
// (-128..127), logical is 0 or 1, integers round to nearest (ties to even).
template <class F, class S> inline F to_floating(S v)
{
    if constexpr (std::is_same_v<S, char>)
        return static_cast<F>(static_cast<signed char>(v));
    else if constexpr (std::is_same_v<S, bool>)
        return v ? F(1) : F(0);
    else
        return static_cast<F>(v);
}

// Any dense element as a floating element of class D (real or complex);
// a complex source keeps both parts, a real source gets imaginary part 0.
template <class D, class S> inline D to_float_class(const S& v)
{
    if constexpr (is_complex_v<D>) {
        using F = typename D::value_type;
        if constexpr (is_complex_v<S>)
            return D(static_cast<F>(v.real()), static_cast<F>(v.imag()));
        else
            return D(to_floating<F>(v), F(0));
    } else {
        if constexpr (is_complex_v<S>)
            return static_cast<D>(v.real());
        else
            return to_floating<D>(v);
    }
}

// Truth of an element: nonzero (a complex one when either part is nonzero).
template <class S> inline bool truth(const S& v)
{
    if constexpr (is_complex_v<S>)
        return v.real() != 0 || v.imag() != 0;
    else
        return v != S(0);
}

// Truth of an element stored into a logical array by assignment: the real
// part only, and a floating value must be ordered and non-zero (NaN is false).
template <class S> inline bool stored_truth(const S& v)
{
    auto x = real_part(v);
    if constexpr (std::is_floating_point_v<decltype(x)>)
        return x < 0 || x > 0;
    else
        return x != decltype(x)(0);
}

// One element of indexed assignment, value class S into target class T. It
// never fails: a char byte is a signed 8-bit number wherever it becomes a
// number; integer and char targets saturate (char at -128..127, as int8),
// take NaN as 0 and round halves away from zero; floating targets round to
// nearest and take the real part of a complex value; a real value gets
// imaginary part +0 in a complex target.
template <class T, class S> inline T assign_element(const S& v)
{
    if constexpr (std::is_same_v<T, S>)
        return v;
    else if constexpr (std::is_same_v<T, bool>)
        return stored_truth(v);
    else if constexpr (std::is_same_v<T, char>)
        return static_cast<char>(assign_element<int8>(v));
    else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_same_v<S, char>)
            return to_integer<T>(static_cast<int8>(v));
        else
            return to_integer<T>(v);
    } else
        return to_float_class<T>(v);
}

// A number as a 7-bit text code, as numbers join text: the floor of the
// value, negative values and NaN at 0 and everything above 127 at 127
// (unlike assign_element<char>, which rounds and keeps -128..-1).
template <class F> inline char text_code(F x)
{
    static_assert(std::is_floating_point_v<F>);
    if (!(x >= F(0)))
        return 0;
    return x > F(127) ? char(127) : static_cast<char>(static_cast<int>(std::floor(x)));
}

// NaN test on any element (false for non-floating classes).
template <class S> inline bool is_nan(const S& v)
{
    if constexpr (is_complex_v<S>)
        return v.real() != v.real() || v.imag() != v.imag();
    else if constexpr (std::is_floating_point_v<S>)
        return v != v;
    else
        return false;
}

// Infinity test (either part of a complex element); NaN is never infinite.
template <class S> inline bool is_inf(const S& v)
{
    if constexpr (is_complex_v<S>)
        return std::fabs(v.real()) == std::numeric_limits<typename S::value_type>::infinity() ||
               std::fabs(v.imag()) == std::numeric_limits<typename S::value_type>::infinity();
    else if constexpr (std::is_floating_point_v<S>)
        return std::fabs(v) == std::numeric_limits<S>::infinity();
    else
        return false;
}

// Neither NaN nor infinite (both parts of a complex element).
template <class S> inline bool is_finite(const S& v) { return !is_nan(v) && !is_inf(v); }

} // namespace zenvol::rules
