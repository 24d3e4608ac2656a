#include <locale.h>
#include <stdlib.h>

#include <limits>
#include <optional>

#include "text/string_services.hpp"

namespace zenvol {

namespace {

// Number parsing under the C locale, whatever locale the process runs in.
locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// strtod without the process locale; null when nothing was read.
std::optional<double> read_number(const char*& p)
{
    char* end = nullptr;
    double v = strtod_l(p, &end, c_locale());
    if (end == p)
        return std::nullopt;
    p = end;
    return v;
}

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct parsed {
    complex_double value;
    bool is_complex = false;
};

// "x", "x+yi" / "x-yi", "yi" and "yi+x"; anything else (the empty text too) is NaN.
parsed parse_text(const std::string& text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* p = text.c_str();
    const char* const end = p + text.size();
    std::optional<double> first = read_number(p);
    if (!first)
        return {{nan, 0}};
    if (p == end)
        return {{*first, 0}};
    if (*p == 'i') {
        ++p;
        if (p == end)
            return {{0, *first}, true};
        std::optional<double> re = read_number(p);
        if (re && p == end)
            return {{*re, *first}, true};
        return {{nan, 0}};
    }
    const char* q = p;
    while (q != end && is_c_space(*q))
        ++q;
    if (q == end || (*q != '+' && *q != '-'))
        return {{nan, 0}};
    std::optional<double> im = read_number(p);
    if (im && p + 1 == end && *p == 'i')
        return {{*first, *im}, true};
    return {{nan, 0}};
}

} // namespace

void string_array_to_double(const zo_obj& strings, zo_obj& result)
{
    const auto& texts = strings.get<matrix<std::string>>();
    const long n = texts.numel();
    auto numbers = std::make_shared<matrix<complex_double>>(texts.dims(), uninitialized);
    bool complex = false;
    for (long k = 0; k < n; ++k) {
        parsed p = parse_text(texts[k]);
        (*numbers)[k] = p.value;
        complex = complex || p.is_complex;
    }
    if (complex) {
        result = zo_obj(tc_complex_double, std::move(numbers));
        return;
    }
    auto real = std::make_shared<matrix<double>>(texts.dims(), uninitialized);
    for (long k = 0; k < n; ++k)
        (*real)[k] = (*numbers)[k].real();
    result = zo_obj(tc_double, std::move(real));
}

} // namespace zenvol
