#include <cstring>

#include "frame/frame.hpp"
#include "text/num2str_format.hpp"
#include "text/number_format.hpp"

namespace zenvol {

namespace {

constexpr const char* second_conversion = "最多只能包含 1 个有效的格式化字符串。";

bool is_num2str_letter(char c)
{
    switch (c) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'f':
    case 'F': case 'e': case 'E': case 'g': case 'G': case 'c': case 's': return true;
    default: return false;
    }
}

// The end of the conversion that opens at p (a '%'), or null. The grammar:
// '%', flags among "+ 0#", then '-' flags only, width digits, an optional
// point, precision digits, one letter. Scanning each part greedily finds a
// conversion exactly when one exists: what a part could give back, no later
// part takes.
const char* conversion_end(const char* p, const char* end, bool* left)
{
    const char* q = p + 1;
    while (q < end && (*q == '+' || *q == ' ' || *q == '0' || *q == '#'))
        ++q;
    const char* dashes = q;
    while (q < end && *q == '-')
        ++q;
    const bool dash = q != dashes;
    while (q < end && numfmt::is_digit(*q))
        ++q;
    if (q < end && *q == '.')
        ++q;
    while (q < end && numfmt::is_digit(*q))
        ++q;
    if (q < end && is_num2str_letter(*q)) {
        *left = dash;
        return q + 1;
    }
    return nullptr;
}

// From the first '%' that is not half of a "%%" pair, the leftmost conversion
// (which may open at any later '%', the second half of a pair included).
bool find_conversion(const char* begin, const char* end, const char** at, const char** past, bool* left)
{
    const char* s = begin;
    for (; s < end; ++s) {
        if (*s != '%')
            continue;
        if (s + 1 < end && s[1] == '%') {
            ++s;
            continue;
        }
        break;
    }
    for (const char* p = s; p < end; ++p) {
        if (*p != '%')
            continue;
        if (const char* e = conversion_end(p, end, left)) {
            *at = p;
            *past = e;
            return true;
        }
    }
    return false;
}

} // namespace

bool num2str_conversion_span(const std::string& format, std::size_t* at, std::size_t* past, bool* left)
{
    const char* begin = format.c_str();
    const char* end = begin + std::strlen(begin);
    const char *a = nullptr, *p = nullptr;
    bool dash = false;
    if (!find_conversion(begin, end, &a, &p, &dash))
        return false;
    const char *again = nullptr, *again_past = nullptr;
    bool ignored = false;
    if (find_conversion(p, end, &again, &again_past, &ignored))
        frame::user_error(second_conversion);
    *at = static_cast<std::size_t>(a - begin);
    *past = static_cast<std::size_t>(p - begin);
    *left = dash;
    return true;
}

bool num2str_format_spec(const std::string& format, char* letter, bool* left)
{
    std::size_t at = 0, past = 0;
    if (!num2str_conversion_span(format, &at, &past, left))
        return false;
    *letter = format[past - 1];
    return true;
}

} // namespace zenvol
