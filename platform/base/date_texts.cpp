// Date helpers of zvbase: the default datetime format and the reading of
// duration texts.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol {

namespace internal {

std::string get_default_date_format() { return default_datetime_format; }

} // namespace internal

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Digits from position i on, with an optional fraction when allowed; the
// value, or NaN when there are no digits.
double read_number(const std::string& t, std::size_t& i, bool fraction)
{
    const std::size_t start = i;
    double v = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        v = v * 10 + (t[i++] - '0');
    if (i == start)
        return nan;
    if (fraction && i < t.size() && t[i] == '.') {
        double scale = 0.1;
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            v += (t[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return v;
}

const char* const tokens[] = {"SSS", "dd", "hh", "mm", "ss"};
constexpr double token_ms[] = {1, 86400000, 3600000, 60000, 1000};

// The token at position i of a format, or -1.
int token_at(const std::string& f, std::size_t i)
{
    for (int k = 0; k < 5; ++k)
        if (f.compare(i, std::char_traits<char>::length(tokens[k]), tokens[k]) == 0)
            return k;
    return -1;
}

double read_with_format(const std::string& t, const std::string& f)
{
    std::size_t i = 0, j = 0;
    double ms = 0;
    while (j < f.size()) {
        const int k = token_at(f, j);
        if (k < 0) {
            if (i >= t.size() || t[i] != f[j])
                return nan;
            ++i;
            ++j;
            continue;
        }
        // Seconds take a fraction unless the format writes it (ss.SSS).
        const bool fraction = k == 4 && f.compare(j + 2, 1, ".") != 0;
        const double v = read_number(t, i, fraction);
        if (std::isnan(v))
            return nan;
        ms += v * token_ms[k];
        j += std::char_traits<char>::length(tokens[k]);
    }
    return i == t.size() ? ms : nan;
}

} // namespace

myINFMT check_input_format(const std::string& format)
{
    for (std::size_t j = 0; j < format.size();) {
        const int k = token_at(format, j);
        if (k >= 0) {
            j += std::char_traits<char>::length(tokens[k]);
        } else if ((format[j] >= 'a' && format[j] <= 'z') || (format[j] >= 'A' && format[j] <= 'Z')) {
            throw std::invalid_argument(internal::host_format("格式 '%s' 无效。", format.c_str()));
        } else {
            ++j;
        }
    }
    return myINFMT{9, format};
}

double check_input_time_string(const std::string& text, myINFMT& how)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    double ms = nan;
    if (!how.format.empty()) {
        ms = read_with_format(text.substr(i), how.format);
    } else {
        // mm:ss, hh:mm:ss or dd:hh:mm:ss; only the seconds take a fraction.
        double fields[4];
        int n = 0;
        while (n < 4) {
            std::size_t at = i;
            fields[n] = read_number(text, i, true);
            if (std::isnan(fields[n]))
                return nan;
            const bool fractional = text.find('.', at) < i;
            ++n;
            if (i == text.size())
                break;
            if (text[i] != ':' || fractional)
                return nan;
            ++i;
        }
        if (i != text.size() || n < 2)
            return nan;
        static constexpr double unit[4] = {86400000, 3600000, 60000, 1000};
        ms = 0;
        for (int k = 0; k < n; ++k)
            ms += fields[k] * unit[4 - n + k];
    }
    return negative ? -ms : ms;
}

} // namespace zenvol
