/*
 * Renders one value as text under one parsed conversion. parse_conversion fills the struct; the
 * put_ functions that take it then split a value into a sign or prefix and a body, which
 * put_padded joins and fills to the width. Finite floating values under '#' leave that path:
 * put_floating_alt has snprintf do the padding as well. Output is appended to the caller's string,
 * while write_significant writes into a raw buffer and returns the end.
 */
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/number_format.hpp"

namespace zenvol::numfmt {

namespace {

// Moves p past the digits; no digits give 0. The limit is checked after each digit, so v cannot
// pass 10000009 before the error and the cast to int holds.
int read_field(const char*& p, const char* end)
{
    long v = 0;
    for (; p < end && is_digit(*p); ++p) {
        v = v * 10 + (*p - '0');
        if (v > max_field)
            frame::user_error(text_msg::field_too_large);
    }
    return static_cast<int>(v);
}

// The sign (or its stand-in blank) and the body, padded to the width: blanks
// after for '-', zeros between sign and body for '0' when allowed, blanks before.
void put_padded(std::string& out, const conversion& c, std::string_view sign, std::string_view body,
                bool zero_allowed)
{
    const std::size_t n = sign.size() + body.size();
    const std::size_t w = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
    // Width 8 with "-" and "42" leaves a fill of 5, so '0' gives "-0000042". '-' is tested first
    // and beats '0'; a longer text is never cut.
    const std::size_t fill = w > n ? w - n : 0;
    if (c.left) {
        out.append(sign).append(body).append(fill, ' ');
    } else if (c.zero && zero_allowed) {
        out.append(sign).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(sign).append(body);
    }
}

std::string_view sign_of(const conversion& c, bool negative)
{
    if (negative)
        return "-";
    if (c.plus)
        return "+";
    if (c.space)
        return " ";
    return "";
}

// Integer digits with the precision as the least number of digits; a zero
// value under precision 0 has no digits at all.
void put_integer(std::string& out, const conversion& c, std::string_view sign, unsigned long long magnitude,
                 int base, std::string_view prefix)
{
    char buf[72];
    char* const digits = buf + 2;
    char* e = std::to_chars(digits, buf + sizeof buf, magnitude, base).ptr;
    std::string_view body(digits, static_cast<std::size_t>(e - digits));
    if (c.letter == 'X')
        for (char* q = digits; q < e; ++q)
            if (*q >= 'a' && *q <= 'f')
                *q = static_cast<char>(*q - 'a' + 'A');
    // Must come before the octal test: 0 under "%#.0o" loses its digit here and gets one zero back
    // through octal_zero.
    if (c.precision == 0 && magnitude == 0)
        body = {};
    // '#' under o: the first digit must be a zero.
    const bool octal_zero = c.alt && c.letter == 'o' && (body.empty() || body[0] != '0');
    const std::size_t least = c.precision > 0 ? static_cast<std::size_t>(c.precision) : 0;
    // The larger count, not the sum, since precision zeros already satisfy '#': 8 is "10" in
    // octal, so "%#.5o" gives "00010" and "%#o" gives "010".
    const std::size_t lead = std::max(least > body.size() ? least - body.size() : 0, octal_zero ? std::size_t(1) : 0);
    // The prefix joins the sign so that zero fill lands after it: 255 under "%#08x" is "0x0000ff".
    // A given precision turns '0' off, and blanks fill instead.
    std::string head(sign);
    head.append(prefix);
    if (lead == 0) {
        put_padded(out, c, head, body, c.precision < 0);
        return;
    }
    std::string padded(lead, '0');
    padded.append(body);
    put_padded(out, c, head, padded, c.precision < 0);
}

// The C locale for the one path that hands a value to snprintf.
locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// '#' under e, f and g (a point always, trailing zeros kept under g): the C
// formatter on a format text made here from the parsed parts.
void put_floating_alt(std::string& out, const conversion& c, double v)
{
    // Parsed fields stay within max_field, seven digits each, so the longest format takes 23 bytes
    // with its terminator.
    char c_format[48];
    char* p = c_format;
    *p++ = '%';
    *p++ = '#';
    if (c.left)
        *p++ = '-';
    if (c.plus)
        *p++ = '+';
    if (c.space)
        *p++ = ' ';
    if (c.zero)
        *p++ = '0';
    // A width of 0 is written too; C reads that "0" as the flag with no width, which pads nothing.
    p = std::to_chars(p, c_format + 30, c.width).ptr;
    if (c.precision >= 0) {
        *p++ = '.';
        p = std::to_chars(p, c_format + 40, c.precision).ptr;
    }
    *p++ = c.letter;
    *p = '\0';
    // uselocale switches the calling thread alone, so other threads keep their locale during the
    // snprintf calls.
    const locale_t previous = uselocale(c_locale());
    char small[128];
    int n = std::snprintf(small, sizeof small, c_format, v);
    // snprintf returns the full length even when it truncates, so n sizes the second buffer.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), c_format, v);
        out.append(big.data(), static_cast<std::size_t>(n));
    }
    uselocale(previous);
}

} // namespace

conversion parse_conversion(const char* begin, const char* end)
{
    conversion c;
    const char* p = begin + 1;
    // The bound end - 1 keeps the letter out of flags and fields. Leading zeros are taken as flags
    // here: "%08d" gives zero and width 8.
    for (; p < end - 1 && is_flag(*p); ++p) {
        switch (*p) {
        case '-': c.left = true; break;
        case '+': c.plus = true; break;
        case ' ': c.space = true; break;
        case '0': c.zero = true; break;
        default: c.alt = true; break;
        }
    }
    c.width = read_field(p, end - 1);
    // A point without digits gives precision 0, which differs from the -1 of no point.
    if (p < end - 1 && *p == '.') {
        ++p;
        c.precision = read_field(p, end - 1);
    }
    c.letter = *(end - 1);
    return c;
}

void put_signed(std::string& out, const conversion& c, long long v)
{
    // Negating in unsigned arithmetic gives 2^63 for the lowest long long, where -v would
    // overflow.
    const unsigned long long magnitude =
        v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    put_integer(out, c, sign_of(c, v < 0), magnitude, 10, {});
}

void put_unsigned(std::string& out, const conversion& c, unsigned long long v)
{
    switch (c.letter) {
    case 'o': put_integer(out, c, {}, v, 8, {}); break;
    case 'x': put_integer(out, c, {}, v, 16, c.alt && v != 0 ? "0x" : ""); break;
    case 'X': put_integer(out, c, {}, v, 16, c.alt && v != 0 ? "0X" : ""); break;
    default: put_integer(out, c, {}, v, 10, {}); break;
    }
}

void put_floating(std::string& out, const conversion& c, double v)
{
    if (!std::isfinite(v)) {
        // Never the C library's '-nan' or upper-case texts; padded with blanks only.
        put_padded(out, c, sign_of(c, std::isinf(v) && v < 0), std::isnan(v) ? "nan" : "inf", false);
        return;
    }
    if (c.alt) {
        put_floating_alt(out, c, v);
        return;
    }
    const int precision = c.precision < 0 ? 6 : c.precision;
    std::chars_format form = std::chars_format::general;
    if (c.letter == 'f' || c.letter == 'F')
        form = std::chars_format::fixed;
    else if (c.letter == 'e' || c.letter == 'E')
        form = std::chars_format::scientific;
    // Fixed notation of the largest double holds 309 integer digits.
    const std::size_t room = 330 + static_cast<std::size_t>(precision);
    // Serves precisions up to 70 (330 + 70 = 400); a larger one takes the heap string.
    char small[400];
    std::string big;
    char* buf = small;
    if (room > sizeof small) {
        big.resize(room);
        buf = big.data();
    }
    // The digits are made without a sign so that zero fill can go between the two; signbit below
    // keeps the minus of -0.0.
    const double magnitude = std::fabs(v);
    char* e = std::to_chars(buf, buf + room, magnitude, form, precision).ptr;
    if (c.letter == 'E' || c.letter == 'G')
        for (char* q = buf; q < e; ++q)
            if (*q == 'e')
                *q = 'E';
    put_padded(out, c, sign_of(c, std::signbit(v)), std::string_view(buf, static_cast<std::size_t>(e - buf)), true);
}

void put_char(std::string& out, const conversion& c, unsigned char byte)
{
    const char b = static_cast<char>(byte);
    put_padded(out, c, {}, std::string_view(&b, 1), false);
}

void put_text(std::string& out, const conversion& c, const char* text, std::size_t n)
{
    if (c.precision >= 0 && static_cast<std::size_t>(c.precision) < n)
        n = static_cast<std::size_t>(c.precision);
    put_padded(out, c, {}, std::string_view(text, n), false);
}

char* write_significant(char* p, double x, int digits)
{
    if (std::isnan(x)) {
        std::memcpy(p, "nan", 3);
        return p + 3;
    }
    // No double has more significant digits than this; more digits are zeros,
    // which general notation drops.
    const int d = digits < 0 ? 6 : std::min(digits, 800);
    // At most 800 digits with sign, point and exponent fit in digits_room. No terminating zero is
    // written.
    return std::to_chars(p, p + digits_room, x, std::chars_format::general, d).ptr;
}

void put_literal(std::string& out, const char* begin, const char* end)
{
    // "%%%" gives "%%": the first pair becomes one '%' and the lone last one stands.
    for (const char* p = begin; p < end; ++p) {
        out.push_back(*p);
        if (*p == '%' && p + 1 < end && p[1] == '%')
            ++p;
    }
}

} // namespace zenvol::numfmt
