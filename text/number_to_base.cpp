// dec2base, dec2bin and dec2hex: numbers to rows of digits.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "text/base_conversion.hpp"
#include "text/messages.hpp"

namespace zenvol {

namespace {

constexpr const char* unsupported_class = "第一个参数不支持 '%s' 数据类型。";
constexpr const char* bad_minimum = "输出中的最小位数，必须为正整数。";
constexpr const char* not_integers = "第一个参数必须为整数数组。";
constexpr const char* out_of_range = "第一个参数必须为整数数组，0 <= D <= flintmax。";


// Chosen at compile time: it decides which values are accepted, how digits are made and what pads
// the shorter rows.
enum class target { any_base, binary, hexadecimal };

// An element as dec2base, dec2bin or dec2hex take it; char bytes are signed.
template <target B, class T> double element_value(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        const double x = static_cast<double>(v);
        if constexpr (B == target::binary) {
            // Positive values lose their fraction; the others round half away from zero.
            if (std::isinf(x))
                frame::user_error(not_integers);
            return x > 0 ? std::trunc(x) : rules::round_half_away(x);
        } else {
            if (!std::isfinite(x) || std::trunc(x) != x)
                frame::user_error(not_integers);
            // Only dec2base has this range; dec2hex goes on with negative whole values and with
            // those above flintmax.
            if (B == target::any_base && (x < 0 || x > flintmax))
                frame::user_error(out_of_range);
            return x;
        }
    } else {
        const double x = rules::to_floating<double>(v);
        if (B == target::any_base && (x < 0 || x > flintmax))
            frame::user_error(out_of_range);
        return x;
    }
}

// Digits of x >= 0 in radix r, most significant first; a negative x or NaN
// gives no digits. Whole values below 2^64 take the integer conversion,
// which writes the same digits.
std::string to_base_digits(double x, int r)
{
    if (x == 0)
        return "0";
    // The upper bound is strict because converting a double of 2^64 or more to unsigned long long
    // is undefined. The buffer's longest case is 64 binary digits.
    if (x > 0 && x < two_to_64) {
        char buf[72];
        char* e = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(x), r).ptr;
        for (char* p = buf; p < e; ++p)
            if (*p >= 'a' && *p <= 'z')
                *p = static_cast<char>(*p - 'a' + 'A');
        return std::string(buf, e);
    }
    std::string s;
    s.reserve(64);
    const double radix = r;
    // Peels off the lowest digit first, hence the reversal below. x must be finite, as infinity
    // would never reach 0; element_value has refused it by then.
    while (x > 0) {
        s += base_digit_alphabet[static_cast<int>(std::fmod(x, radix))];
        x = std::floor(x / radix);
    }
    std::reverse(s.begin(), s.end());
    return s;
}

// Negative values in two's complement, in the fewest multiple of 8 bits
// that hold them with their sign.
std::string to_binary_digits(double x)
{
    const double m = std::fabs(x);
    std::string s = to_base_digits(m, 2);
    // Written as a negated test so that NaN also returns here, with its empty digits.
    if (!(x < 0))
        return s;
    // N bits reach down to -2^(N-1). -128 has the 8 digits "10000000" and fits as it is; -200 has
    // 8 digits too, but 200 > 128, so a ninth is added and the next step widens it to 16.
    if (m > std::ldexp(1.0, static_cast<int>(s.size()) - 1))
        s.insert(s.begin(), '0');
    s.insert(0, (8 - s.size() % 8) % 8, '0');
    for (char& c : s)
        c = c == '0' ? '1' : '0';
    // Adds one to the inverted bits: trailing ones turn to zero until a zero takes the carry. -5
    // goes from 00000101 over 11111010 to 11111011. The carry always finds a zero, since m is not
    // 0.
    for (std::size_t k = s.size(); k-- > 0;) {
        if (s[k] == '1') {
            s[k] = '0';
        } else {
            s[k] = '1';
            break;
        }
    }
    return s;
}

std::string to_hex_digits(double x)
{
    if (!(x < 0))
        return to_base_digits(x, 16);
    const std::string b = to_binary_digits(x);
    std::string h;
    // The bit count is a multiple of 8, so groups of four leave nothing over: -5 splits into 1111
    // and 1011, digits 15 and 11.
    for (std::size_t k = 0; k + 4 <= b.size(); k += 4) {
        int c = 0;
        for (std::size_t j = 0; j < 4; ++j)
            c = c * 2 + (b[k + j] - '0');
        h += base_digit_alphabet[c];
    }
    return h;
}

long long read_minimum(const zo_obj& v)
{
    long long n = 0;
    try {
        n = v.as_int();
    } catch (...) {
        frame::user_error(bad_minimum);
    }
    // Zero passes and, like a missing argument, asks for no padding.
    if (n < 0)
        frame::user_error(bad_minimum);
    return n;
}

template <target B> void to_digit_rows(Ins& in, Outs& out)
{
    const zo_obj& x = *in[0];
    // The range test relies on the order of the type codes: one inserted between tc_int8 and
    // tc_single would be accepted as well.
    const bool accepted = (x.type >= tc_int8 && x.type <= tc_single) || x.type == tc_char;
    if (!accepted)
        frame::user_error(unsupported_class, type_str(x.type));
    int radix = B == target::binary ? 2 : 16;
    std::size_t next = 1;
    if constexpr (B == target::any_base) {
        long long r = 0;
        try {
            r = in[1]->as_int();
        } catch (...) {
            frame::user_error(text_msg::bad_radix);
        }
        if (r < 2 || r > 36)
            frame::user_error(text_msg::bad_radix);
        radix = static_cast<int>(r);
        next = 2;
    }
    const long long minimum = in.size() > next ? read_minimum(*in[next]) : 0;
    // All elements are converted before the output is touched, so a refused element raises its
    // error with the result still unchanged.
    std::vector<double> values(static_cast<std::size_t>(x.base()->numel()));
    frame::dispatch_dense(
        x.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            if constexpr (!is_complex_v<T> && !std::is_same_v<T, logical>) {
                const matrix<T>& m = x.get<matrix<T>>();
                for (long k = 0; k < m.numel(); ++k)
                    values[static_cast<std::size_t>(k)] = element_value<B>(m[k]);
            }
        },
        [] {});
    zo_obj& result = *out[0];
    result.reset(tc_char, false);
    result.copy_on_write(false);
    // Empty input returns only here, after the radix and the minimum were checked and the result
    // was given its char type.
    if (x.base()->is_empty())
        return;
    std::vector<std::string> digits(values.size());
    // Starting at the minimum and only growing, width is at least the size of each digit string,
    // so lead below cannot wrap around.
    std::size_t width = static_cast<std::size_t>(minimum);
    for (std::size_t k = 0; k < values.size(); ++k) {
        if constexpr (B == target::binary)
            digits[k] = to_binary_digits(values[k]);
        else if constexpr (B == target::hexadecimal)
            digits[k] = to_hex_digits(values[k]);
        else
            digits[k] = to_base_digits(values[k], radix);
        width = std::max(width, digits[k].size());
    }
    const long n = static_cast<long>(values.size());
    matrix<char>& chars = result.get<matrix<char>>();
    chars.resize(dim_vec{n, static_cast<long>(width)});
    for (long i = 0; i < n; ++i) {
        const std::string& d = digits[static_cast<std::size_t>(i)];
        const bool negative = values[static_cast<std::size_t>(i)] < 0;
        // Negative rows are sign-extended, which keeps their two's complement value: -1 beside 300
        // in dec2bin widens from 8 to 9 ones to match "100101100".
        const char pad = B == target::any_base ? '0' : !negative ? '0' : B == target::binary ? '1' : 'F';
        const std::size_t lead = width - d.size();
        // Storage is by columns: the characters of one row lie n apart.
        for (std::size_t c = 0; c < width; ++c)
            chars[i + static_cast<long>(c) * n] = c < lead ? pad : d[c - lead];
    }
}

} // namespace

void builtin_dec2base(Ins& in, Outs& out)
{
    // The least count of 2 matters: to_digit_rows reads the radix from in[1] without testing that
    // it is there.
    frame::check_counts(in, out, 2, 3, 1, 1);
    to_digit_rows<target::any_base>(in, out);
}

void builtin_dec2bin(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    to_digit_rows<target::binary>(in, out);
}

void builtin_dec2hex(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    to_digit_rows<target::hexadecimal>(in, out);
}

} // namespace zenvol
