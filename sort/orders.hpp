#pragma once
// The element orders of `sort`: one strict "less than" per class family,
// missing-value group and comparison method, and the unsigned keys whose
// integer order is exactly that order (the fast sorters sort the keys).
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "zenvol/types.hpp"

namespace zenvol::sorting {

// Where missing values go in the ascending order: below or above every other value.
enum class missing { low, high };
// ComparisonMethod: the class's natural order, real part then imaginary part, magnitude.
enum class method { automatic, real, magnitude };

template <class T> inline constexpr bool is_floating_v = std::is_same_v<T, double> || std::is_same_v<T, single>;
template <class T> inline constexpr bool is_signed_int_v =
    std::is_same_v<T, int8> || std::is_same_v<T, int16> || std::is_same_v<T, int32> || std::is_same_v<T, int64>;
template <class T> inline constexpr bool is_unsigned_int_v =
    std::is_same_v<T, uint8> || std::is_same_v<T, uint16> || std::is_same_v<T, uint32> || std::is_same_v<T, uint64>;

// Variants whose orders coincide share one instance: the group matters only
// where a class has missing values, the method only where it changes the order.
template <class T, missing P> inline constexpr missing canonical_group =
    (is_floating_v<T> || is_complex_v<T>) ? P : missing::high;
template <class T, method M> inline constexpr method canonical_method =
    is_complex_v<T> ? M
    : (is_floating_v<T> || is_signed_int_v<T> || std::is_same_v<T, char>)
        ? (M == method::magnitude ? method::magnitude : method::real)
        : method::real;

// Magnitude of a signed integer as the unsigned integer of its width: exact
// for the minimum value too.
template <class T> constexpr std::make_unsigned_t<T> magnitude_of(T x)
{
    using U = std::make_unsigned_t<T>;
    return x < 0 ? static_cast<U>(U(0) - static_cast<U>(x)) : static_cast<U>(x);
}

// A NaN key sorts below every number in the low group and above it in the high group.
template <missing P, class F> constexpr bool nan_less(F a, F b, bool& decided)
{
    const bool na = a != a, nb = b != b;
    decided = na || nb;
    if (P == missing::low)
        return na && !nb;
    return !na && nb;
}

template <class T, missing P, method M> struct sort_less;

// double and single: NaN by the group; numbers by value or by magnitude, in their own precision.
template <class F, missing P, method M>
    requires is_floating_v<F>
struct sort_less<F, P, M> {
    bool operator()(F a, F b) const
    {
        bool decided;
        bool r = nan_less<P>(a, b, decided);
        if (decided)
            return r;
        if constexpr (M == method::magnitude)
            return std::fabs(a) < std::fabs(b);
        else
            return a < b;
    }
};

// Complex: modulus then signed angle (automatic), modulus then |angle|
// (magnitude), real then imaginary part (real); keys in the element's precision.
template <class F, missing P, method M> struct sort_less<std::complex<F>, P, M> {
    bool operator()(const std::complex<F>& a, const std::complex<F>& b) const
    {
        bool decided;
        if constexpr (M == method::real) {
            const bool ma = a.real() != a.real() || a.imag() != a.imag();
            const bool mb = b.real() != b.real() || b.imag() != b.imag();
            if (ma || mb)
                return P == missing::low ? (ma && !mb) : (!ma && mb);
            return a.real() < b.real() || (a.real() == b.real() && a.imag() < b.imag());
        } else {
            const F ra = std::hypot(a.real(), a.imag()), rb = std::hypot(b.real(), b.imag());
            bool r = nan_less<P>(ra, rb, decided);
            if (decided)
                return r;
            if (ra < rb)
                return true;
            if (rb < ra)
                return false;
            F xa = std::atan2(a.imag(), a.real()), xb = std::atan2(b.imag(), b.real());
            if constexpr (M == method::magnitude) {
                xa = std::fabs(xa);
                xb = std::fabs(xb);
            }
            r = nan_less<P>(xa, xb, decided);
            if (decided)
                return r;
            return xa < xb;
        }
    }
};

// Signed integers: value, or magnitude compared unsigned.
template <class T, missing P, method M>
    requires is_signed_int_v<T>
struct sort_less<T, P, M> {
    bool operator()(T a, T b) const
    {
        if constexpr (M == method::magnitude)
            return magnitude_of(a) < magnitude_of(b);
        else
            return a < b;
    }
};

// Unsigned integers: value; every method and group alike.
template <class T, missing P, method M>
    requires is_unsigned_int_v<T>
struct sort_less<T, P, M> {
    bool operator()(T a, T b) const { return a < b; }
};

// char: the byte as a signed 8-bit value, or its magnitude (0x80 largest).
template <missing P, method M> struct sort_less<char, P, M> {
    bool operator()(char a, char b) const
    {
        return sort_less<int8, P, M>{}(static_cast<int8>(a), static_cast<int8>(b));
    }
};

// Strings: bytes compared unsigned, a proper prefix first.
template <missing P, method M> struct sort_less<std::string, P, M> {
    bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};

// ---- keys --------------------------------------------------------------------------

// The unsigned integer of a float's width whose order is the float's value
// order, -0 and +0 one key; NaN is handled by the callers.
inline std::uint64_t ordered_bits(double x)
{
    const std::uint64_t b = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
    return (b >> 63) ? ~b : b | (std::uint64_t(1) << 63);
}
inline std::uint32_t ordered_bits(float x)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x == 0 ? 0.0f : x);
    return (b >> 31) ? ~b : b | (std::uint32_t(1) << 31);
}

// The same without joining the zeros: one to one, -0 just below +0.
template <class F> std::uint64_t signed_order_bits(F x)
{
    using K = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    const K b = std::bit_cast<K>(x);
    constexpr K sign = K(1) << (8 * sizeof(F) - 1);
    return (b & sign) ? K(~b) : K(b | sign);
}
template <class F> F from_signed_order_bits(std::uint64_t k)
{
    using K = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    constexpr K sign = K(1) << (8 * sizeof(F) - 1);
    const K key = static_cast<K>(k);
    return std::bit_cast<F>((key & sign) ? K(key & ~sign) : K(~key));
}

template <class F> using key_of_float = std::conditional_t<std::is_same_v<F, double>, std::uint64_t, std::uint32_t>;

// Key of a real floating value under the group and method: numbers by value
// (or |value|), NaN the smallest key in the low group and the largest in the high.
template <missing P, method M, class F> key_of_float<F> float_key(F x)
{
    using K = key_of_float<F>;
    if (x != x)
        return P == missing::low ? K(0) : ~K(0);
    if constexpr (M == method::magnitude)
        return std::bit_cast<K>(std::fabs(x)) + 1; // |x| bits are ordered; 0 is kept for NaN
    else
        return ordered_bits(x); // numbers never reach 0 or all ones: those are NaN's
}

// Key of an integer element (the signed value shifted, or the magnitude), as
// an unsigned integer of the element's width.
template <method M, class T> auto integer_key(T x)
{
    using U = std::make_unsigned_t<T>;
    if constexpr (std::is_unsigned_v<T>)
        return static_cast<U>(x);
    else if constexpr (M == method::magnitude)
        return magnitude_of(x);
    else
        return static_cast<U>(static_cast<U>(x) ^ (U(1) << (8 * sizeof(T) - 1)));
}

} // namespace zenvol::sorting
