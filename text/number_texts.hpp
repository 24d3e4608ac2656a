#pragma once
// Element texts of string arrays: integers as decimal digits, floating
// values with six significant digits as the C library's %g writes them
// ('nan', 'inf', '-inf'), complex values as re+imi, logical as true/false.
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

#include "zenvol/types.hpp"

namespace zenvol::texts {

// Longest text: two %g parts of at most 13 bytes, a sign and 'i'.
inline constexpr int element_text_room = 32;

// %g with precision 6, locale-free; NaN never carries a sign.
inline char* write_general(char* p, double x)
{
    if (x != x) {
        *p++ = 'n';
        *p++ = 'a';
        *p++ = 'n';
        return p;
    }
    return std::to_chars(p, p + 16, x, std::chars_format::general, 6).ptr;
}

// Writes the text of one element at p and returns its end.
template <class T> char* write_element(char* p, const T& v)
{
    if constexpr (std::is_same_v<T, logical>) {
        const char* t = v ? "true" : "false";
        while (*t)
            *p++ = *t++;
        return p;
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_chars(p, p + 24, v).ptr;
    } else if constexpr (is_complex_v<T>) {
        const double re = v.real(), im = v.imag();
        p = write_general(p, re);
        // An ordered test: a NaN imaginary part takes the minus branch, and
        // so does -0, which would otherwise give the unreadable "1+-0i".
        if (im >= 0 && !std::signbit(im)) {
            *p++ = '+';
            p = write_general(p, im);
        } else {
            *p++ = '-';
            p = write_general(p, -im);
        }
        *p++ = 'i';
        return p;
    } else {
        return write_general(p, static_cast<double>(v));
    }
}

template <class T> std::string format_scalar(const T& v)
{
    char buf[element_text_room];
    return std::string(buf, write_element(buf, v));
}

} // namespace zenvol::texts
