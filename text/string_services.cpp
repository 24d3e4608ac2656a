/*
 * Reads real or complex numbers out of texts, independently of the process locale. Both entry
 * points rest on read_number_text, which returns a real part, an imaginary part and a complex
 * flag: one puts them in a vector, the other fills an array and picks its class once all texts are
 * read. Text that is no number becomes a real NaN, so it does not make an array complex by itself.
 */
#include <locale.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <limits>

#include "text/text.hpp"
#include "text/threads.hpp"

namespace zenvol {

namespace {

// Number parsing under the C locale, whatever locale the process runs in.
locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

struct parsed {
    double re;
    double im;
    bool is_complex;
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

parsed read_number_text(const char* text)
{
    const locale_t loc = c_locale();
    const char* const end = text + std::strlen(text);
    char* p = nullptr;
    const double first = strtod_l(text, &p, loc);
    // Nothing read: no number, however the text goes on ("", "i", "i5").
    if (p == text)
        return {nan, 0, false};
    if (p == end)
        return {first, 0, false};
    // For '3-4i' the first read stops at the sign, and the second takes -4 and must stop at an 'i'
    // that ends the text. With '3+i' the second read takes nothing, so the result is NaN.
    if (*p == '+' || *p == '-') {
        char* q = nullptr;
        const double im = strtod_l(p, &q, loc);
        if (q != p && *q == 'i' && q + 1 == end)
            return {first, im, true};
        return {nan, 0, false};
    }
    if (*p == 'i') {
        char* q = nullptr;
        const double re = strtod_l(p + 1, &q, loc);
        // When nothing follows the 'i', strtod returns 0 and leaves q at p + 1, which is the end,
        // so '4i' gives 0+4i.
        if (q == end)
            return {re, first, true};
    }
    return {nan, 0, false};
}

} // namespace

void parse_number_text(const char* text, std::vector<double>& numbers)
{
    numbers.clear();
    const parsed p = read_number_text(text);
    numbers.push_back(p.re);
    if (p.is_complex)
        numbers.push_back(p.im);
}

void string_array_to_double(const zo_obj& strings, zo_obj& result)
{
    const auto& texts = strings.get<matrix<std::string>>();
    const long n = texts.numel();
    auto numbers = std::make_shared<matrix<complex_double>>(texts.dims(), uninitialized);
    complex_double* to = numbers->data();
    const std::string* from = texts.data();
    // strtod costs about 80 ns a text.
    std::atomic<bool> complex{false};
    texts::split_texts(n, 4000, [&](long first, long last) {
        // Collecting the flag locally leaves at most one store to the shared atomic for each
        // range.
        bool any = false;
        for (long k = first; k < last; ++k) {
            const parsed p = read_number_text(from[k].c_str());
            to[k] = {p.re, p.im};
            any = any || p.is_complex;
        }
        if (any)
            complex.store(true, std::memory_order_relaxed);
    });
    if (complex.load(std::memory_order_relaxed)) {
        result = zo_obj(tc_complex_double, std::move(numbers));
        return;
    }
    // No text was complex, so the imaginary parts are all 0 and dropping them loses nothing.
    auto real = std::make_shared<matrix<double>>(texts.dims(), uninitialized);
    double* r = real->data();
    for (long k = 0; k < n; ++k)
        r[k] = to[k].real();
    result = zo_obj(tc_double, std::move(real));
}

} // namespace zenvol
