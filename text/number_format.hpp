#pragma once
// One printf-style conversion of a user's format text, rendered with one
// value of its own type. A user's format never reaches the C formatter: the
// scanners of num2str and compose find the one conversion, it is parsed
// here into flags, width, precision and letter, and the value is written by
// our own code (or by snprintf on a format text built here from the parsed
// parts). Number texts are the library's: 'nan', 'inf', '-inf', in lower
// case whatever the letter, and the C locale's '.' whatever the process locale.
#include <cstddef>
#include <string>

namespace zenvol::numfmt {

// Widths and precisions above this are refused: a text of that many bytes
// per element is never what a format asks for.
inline constexpr long max_field = 1000000;

struct conversion {
    bool left = false;  // '-'
    bool plus = false;  // '+'
    bool space = false; // ' '
    bool zero = false;  // '0'
    bool alt = false;   // '#'
    int width = 0;
    int precision = -1; // -1: none given
    char letter = 0;
};

// True for the bytes of the flag set [-+ 0#].
inline bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a conversion text that the caller's scanner has matched: '%', flags,
// width digits, an optional point, precision digits, one letter. A width or
// precision above max_field raises the user error of the text messages.
conversion parse_conversion(const char* begin, const char* end);

// Appends the value rendered under the conversion.
void put_signed(std::string& out, const conversion& c, long long v);
void put_unsigned(std::string& out, const conversion& c, unsigned long long v);
void put_floating(std::string& out, const conversion& c, double v);
// The byte itself (a zero byte included), padded to the width.
void put_char(std::string& out, const conversion& c, unsigned char byte);
// The text cut to the precision and padded to the width (bytes).
void put_text(std::string& out, const conversion& c, const char* text, std::size_t n);

// General notation with the given significant digits (6 when negative, 1
// for 0), as a stream in its default format writes a double: 'nan' without
// a sign, 'inf', '-inf'. Room needed: digits_room bytes.
inline constexpr std::size_t digits_room = 1200;
char* write_significant(char* p, double x, int digits);

// Literal text of a format: each "%%" as one '%', every other byte as it stands.
void put_literal(std::string& out, const char* begin, const char* end);

} // namespace zenvol::numfmt
