#pragma once
// When an element of setdiff's first operand equals an element of its second,
// for the pairs whose first operand is floating, complex, char or logical (and
// an integer first operand against sparse storage).
//
// Every rule is written as two reads into one comparison domain: of_u reads
// an element of the first operand, of_b one of the second, each may refuse
// (a NaN, an imaginary part that is not zero against a real operand, a value
// the domain cannot hold), and two elements are equal exactly when both reads
// succeed and give the same key. Keys of floating domains are ordered values
// with -0 folded into +0, so equal keys are equal numbers and keys sort.
// Keys come in three types only (a single-precision value is kept widened,
// which is exact), so the frames that work on keys are built three times.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "frame/element_rules.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::sets::difference {

// Both parts of a complex key, compared part by part.
struct complex_key {
    double re, im;
    friend bool operator==(const complex_key& a, const complex_key& b) { return a.re == b.re && a.im == b.im; }
    friend bool operator<(const complex_key& a, const complex_key& b)
    {
        return a.re < b.re || (a.re == b.re && a.im < b.im);
    }
};

// An ordered floating value as a key: NaN refuses, -0 becomes +0.
template <class F> inline bool ordered_key(F x, double& k)
{
    if (x != x)
        return false;
    k = x == F(0) ? 0.0 : static_cast<double>(x);
    return true;
}

template <class T> inline constexpr bool is_int_class = std::is_integral_v<T> && !std::is_same_v<T, char> &&
                                                        !std::is_same_v<T, bool>;
template <class T> inline constexpr bool is_float_elem = std::is_floating_point_v<T> || is_complex_v<T>;

// The precision of a floating element (of either part of a complex one).
template <class T> struct precision_of {
    using type = T;
};
template <class F> struct precision_of<std::complex<F>> {
    using type = F;
};
template <class T> using precision_t = typename precision_of<T>::type;
template <class F, class G> using wider_t = std::conditional_t<(sizeof(F) >= sizeof(G)), F, G>;

// A floating element read in precision Q: a complex one only with imaginary part (+-)0.
template <class Q, class T> inline bool real_key(const T& v, double& k)
{
    if constexpr (is_complex_v<T>) {
        if (!(v.imag() == 0))
            return false;
        return ordered_key(static_cast<Q>(v.real()), k);
    } else
        return ordered_key(static_cast<Q>(v), k);
}

template <class Q, class T> inline bool complex_key_of(const T& v, complex_key& k)
{
    return ordered_key(static_cast<Q>(v.real()), k.re) && ordered_key(static_cast<Q>(v.imag()), k.im);
}

// A char byte as the signed 8-bit number it stands for.
inline int signed_byte(char c) { return static_cast<signed char>(c); }

// Truth of an int8, uint8, char or logical element where a truth value is
// compared: a negative number (a char byte from 0x80 up) is neither.
template <class T> inline bool truth_key(T v, std::int64_t& k)
{
    if constexpr (std::is_same_v<T, char>) {
        if (signed_byte(v) < 0)
            return false;
    } else if constexpr (std::is_signed_v<T>) {
        if (v < 0)
            return false;
    }
    k = v != T(0) ? 1 : 0;
    return true;
}

// The pair rule for first-operand elements of class U and second-operand elements of class B.
template <class U, class B, class = void> struct keys;

// Floating or complex first operand against integer, char or logical second:
// the second is converted to the first's precision (char bytes signed,
// logical 0 or 1, integers rounded to nearest once).
template <class U, class B>
struct keys<U, B, std::enable_if_t<is_float_elem<U> && !is_float_elem<B>>> {
    using P = precision_t<U>;
    using key = double;
    static bool of_u(const U& u, key& k) { return real_key<P>(u, k); }
    static bool of_b(const B& b, key& k) { return ordered_key(rules::to_floating<P>(b), k); }
};

// Floating against floating: in the wider precision, except that where one
// side is complex and the other real the complex side's precision holds
// (double against complex single compares in single).
template <class U, class B> struct keys<U, B, std::enable_if_t<is_float_elem<U> && is_float_elem<B>>> {
    static constexpr bool cu = is_complex_v<U>, cb = is_complex_v<B>;
    using Q = std::conditional_t<cu == cb, wider_t<precision_t<U>, precision_t<B>>,
                                 std::conditional_t<cu, precision_t<U>, precision_t<B>>>;
    using key = std::conditional_t<cu && cb, complex_key, double>;
    static bool of_u(const U& u, key& k)
    {
        if constexpr (cu && cb)
            return complex_key_of<Q>(u, k);
        else
            return real_key<Q>(u, k);
    }
    static bool of_b(const B& b, key& k)
    {
        if constexpr (cu && cb)
            return complex_key_of<Q>(b, k);
        else
            return real_key<Q>(b, k);
    }
};

// Integer first operand against floating storage: the integer converted to
// the second operand's precision (rounded to nearest once).
template <class U, class B> struct keys<U, B, std::enable_if_t<is_int_class<U> && is_float_elem<B>>> {
    using Q = precision_t<B>;
    using key = double;
    static bool of_u(const U& u, key& k) { return ordered_key(static_cast<Q>(u), k); }
    static bool of_b(const B& b, key& k) { return real_key<Q>(b, k); }
};

// Integer first operand against logical: int8 compares truth values (a
// negative number matches neither), the others the integers 0 and 1.
template <class U> struct keys<U, logical, std::enable_if_t<is_int_class<U>>> {
    static constexpr bool truth = std::is_same_v<U, int8>;
    using key = std::int64_t;
    static bool of_u(const U& u, key& k)
    {
        if constexpr (truth)
            return truth_key(u, k);
        else {
            if constexpr (std::is_same_v<U, uint64>)
                if (u > 1)
                    return false; // equals neither 0 nor 1
            k = static_cast<key>(u);
            return true;
        }
    }
    static bool of_b(const logical& b, key& k)
    {
        k = b ? 1 : 0;
        return true;
    }
};

// Char first operand: a byte is the signed number -128..127. Against an
// integer it equals the integer of the same value (so bytes from 0x80 up
// equal no unsigned value); against floating storage it is converted to the
// second operand's precision; against char the bytes compare; against
// logical truth values compare (bytes from 0x80 up match neither).
template <class B> struct keys<char, B, std::enable_if_t<is_int_class<B>>> {
    using key = std::int64_t;
    static bool of_u(const char& u, key& k)
    {
        k = signed_byte(u);
        return true;
    }
    static bool of_b(const B& b, key& k)
    {
        if constexpr (std::is_same_v<B, uint64>)
            if (b > static_cast<uint64>(std::numeric_limits<std::int64_t>::max()))
                return false;
        k = static_cast<std::int64_t>(b);
        return true;
    }
};
template <class B> struct keys<char, B, std::enable_if_t<is_float_elem<B>>> {
    using Q = precision_t<B>;
    using key = double;
    static bool of_u(const char& u, key& k) { return ordered_key(rules::to_floating<Q>(u), k); }
    static bool of_b(const B& b, key& k) { return real_key<Q>(b, k); }
};
template <> struct keys<char, char> {
    using key = std::int64_t;
    static bool of_u(const char& u, key& k)
    {
        k = signed_byte(u);
        return true;
    }
    static bool of_b(const char& b, key& k) { return of_u(b, k); }
};
template <> struct keys<char, logical> {
    using key = std::int64_t;
    static bool of_u(const char& u, key& k) { return truth_key(u, k); }
    static bool of_b(const logical& b, key& k) { return truth_key(b, k); }
};

// Logical first operand: against int8, uint8, char and logical the truth
// values compare; against the wider integers only 0 and 1 match false and
// true; against floating storage false and true are 0 and 1 in its precision.
template <class B> struct keys<logical, B, std::enable_if_t<!is_float_elem<B>>> {
    static constexpr bool truth = sizeof(B) == 1;
    using key = std::int64_t;
    static bool of_u(const logical& u, key& k)
    {
        k = u ? 1 : 0;
        return true;
    }
    static bool of_b(const B& b, key& k)
    {
        if constexpr (truth)
            return truth_key(b, k);
        else {
            if (b != B(0) && b != B(1))
                return false;
            k = b == B(1) ? 1 : 0;
            return true;
        }
    }
};
template <class B> struct keys<logical, B, std::enable_if_t<is_float_elem<B>>> {
    using Q = precision_t<B>;
    using key = double;
    static bool of_u(const logical& u, key& k)
    {
        k = u ? 1.0 : 0.0;
        return true;
    }
    static bool of_b(const B& b, key& k) { return real_key<Q>(b, k); }
};

// The equality itself, as the plain scans use it.
template <class U, class B> inline bool equal(const U& u, const B& b)
{
    using K = keys<U, B>;
    typename K::key ku{}, kb{};
    return K::of_u(u, ku) && K::of_b(b, kb) && ku == kb;
}

// Zero in an element's own class: -0 is zero, NaN is not, a complex element
// when both parts are, a char byte 0, logical false.
template <class T> inline bool is_zero(const T& v)
{
    if constexpr (is_complex_v<T>)
        return v.real() == 0 && v.imag() == 0;
    else
        return v == T(0);
}

// One element read for the comparison: its key and how it stands to zero.
// zero: the element is zero in its own class (so its key is the zero key);
// odd: its key is the zero key although the element is not zero (a value
// that rounds to zero in the pair's precision); implicit: an unstored
// element of a sparse operand, which has no key of its own.
enum class token_state : std::uint8_t { none, value, zero, odd, implicit };
template <class K> struct token {
    K key;
    token_state state;
};

// Reads n elements of either operand into tokens.
template <class U, class B, bool first, class T> void read_tokens(const T* v, long n, token<typename keys<U, B>::key>* t)
{
    using Kp = keys<U, B>;
    using K = typename Kp::key;
    K zero{};
    if constexpr (first)
        Kp::of_u(U(0), zero);
    else
        Kp::of_b(B(0), zero);
    for (long i = 0; i < n; ++i) {
        K k{};
        bool ok;
        if constexpr (first)
            ok = Kp::of_u(v[i], k);
        else
            ok = Kp::of_b(v[i], k);
        token_state s = token_state::none;
        if (ok)
            s = !(k == zero) ? token_state::value : is_zero(v[i]) ? token_state::zero : token_state::odd;
        t[i] = {k, s};
    }
}

} // namespace zenvol::sets::difference
