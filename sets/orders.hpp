#pragma once
// The element orders of the set engine, one policy per class: the key order,
// the NaN test and the two equalities (the element kernels merge complex
// values of equal magnitude and angle, the row kernels need equal parts).
// Classes whose order maps onto unsigned integers give that key, so their
// kernels sort plain words.
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <type_traits>

#include "frame/element_rules.hpp"
#include "zenvol/types.hpp"

namespace zenvol::sets {

// Unsigned words in the order of the floating values they stand for; -0 is
// +0, and every NaN is the one word above all numbers.
inline std::uint64_t ordered_bits(double x)
{
    if (x != x)
        return ~std::uint64_t(0);
    const std::uint64_t b = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
    return (b >> 63) ? ~b : (b | (std::uint64_t(1) << 63));
}
// The number of an ordered word of a double: the value itself, +0 for
// either zero, a NaN for the NaN word.
inline double value_of_ordered_bits(std::uint64_t w)
{
    return std::bit_cast<double>((w >> 63) ? (w & ~(std::uint64_t(1) << 63)) : ~w);
}
inline std::uint64_t ordered_bits(float x)
{
    if (x != x)
        return ~std::uint64_t(0);
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x == 0 ? 0.0f : x);
    return (b >> 31) ? std::uint32_t(~b) : (b | (std::uint32_t(1) << 31));
}

// The magnitude and the angle by which complex values are ordered, in the
// element's precision.
template <class F> struct unique_complex {
    F magnitude, angle;
    explicit unique_complex(const std::complex<F>& z)
        : magnitude(std::hypot(z.real(), z.imag())), angle(std::atan2(z.imag(), z.real()))
    {
    }
    // The key of a value compared part by part (the row kernels): a signed
    // zero part counts as +0, so that values equal part by part share their
    // key and stand side by side in the order (-1-0i beside -1+0i, not at -pi).
    static unique_complex of_parts(const std::complex<F>& z)
    {
        return unique_complex(std::complex<F>(z.real() == 0 ? F(0) : z.real(), z.imag() == 0 ? F(0) : z.imag()));
    }
    bool operator<(const unique_complex& o) const
    {
        return magnitude < o.magnitude || (magnitude == o.magnitude && angle < o.angle);
    }
    bool operator==(const unique_complex& o) const { return magnitude == o.magnitude && angle == o.angle; }
};

// key_bits: width of the ordered word (0 when the class has none); has_nan:
// whether some elements are NaN; same_element: the equality that merges rows.
template <class T> struct order {
    static constexpr bool has_nan = false;
    static constexpr int key_bits = 8 * int(sizeof(T));
    static bool is_nan(const T&) { return false; }
    static std::uint64_t key(T x)
    {
        if constexpr (std::is_signed_v<T>)
            return std::uint64_t(std::make_unsigned_t<T>(x)) ^ (std::uint64_t(1) << (key_bits - 1));
        else
            return std::uint64_t(x);
    }
    static bool same_element(const T& a, const T& b) { return a == b; }
};
// char: the byte as a signed 8-bit value.
template <> struct order<char> : order<int8> {
    static std::uint64_t key(char x) { return order<int8>::key(static_cast<int8>(x)); }
    static bool same_element(char a, char b) { return a == b; }
};
template <> struct order<logical> : order<uint8> {
    static std::uint64_t key(logical x) { return x ? 1 : 0; }
    static bool same_element(logical a, logical b) { return a == b; }
};
template <class F>
    requires std::is_floating_point_v<F>
struct order<F> {
    static constexpr bool has_nan = true;
    static constexpr int key_bits = 8 * int(sizeof(F));
    static bool is_nan(F x) { return x != x; }
    static std::uint64_t key(F x) { return ordered_bits(x); }
    static bool same_element(F a, F b) { return a == b; }
};
// Complex single: magnitude and angle fit one word; complex double is
// compared through unique_complex<double>.
template <class F> struct order<std::complex<F>> {
    static constexpr bool has_nan = true;
    static constexpr int key_bits = sizeof(F) == 4 ? 64 : 0;
    static bool is_nan(const std::complex<F>& z) { return rules::is_nan(z); }
    static std::uint64_t key(const std::complex<F>& z)
    {
        const unique_complex<F> k(z);
        return (ordered_bits(k.magnitude) << 32) | ordered_bits(k.angle);
    }
    static bool same_element(const std::complex<F>& a, const std::complex<F>& b)
    {
        return a.real() == b.real() && a.imag() == b.imag();
    }
};
template <> struct order<std::string> {
    static constexpr bool has_nan = false;
    static constexpr int key_bits = 0;
    static bool is_nan(const std::string&) { return false; }
    static bool same_element(const std::string& a, const std::string& b) { return a == b; }
};

} // namespace zenvol::sets
