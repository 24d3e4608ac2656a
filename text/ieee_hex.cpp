// num2hex and hex2num: IEEE bit patterns as rows of hexadecimal digits.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/base_conversion.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* not_floating = "输入必须为浮点值。";
constexpr const char* hex2num_not_text = "hex2num 的输入必须为字符数组、字符串数组、字符向量元胞数组。";
constexpr const char* hex2num_bad_digit = "hex2num 的输入应仅包含 0-9、a-f 或 A-F。";
constexpr const char* hex2num_too_long = "hex2num 的输入不应超过 16 个字符。";

// One row per element in storage order, the most significant digit first, lower case.
template <class F, class U> void bit_rows(const zo_obj& x, zo_obj& result)
{
    // Two digits for each byte: 16 for double and 8 for single. U must be as wide as F for the
    // copy below.
    constexpr long digits = static_cast<long>(sizeof(U) * 2);
    const matrix<F>& m = x.get<matrix<F>>();
    const long n = m.numel();
    result.reset(tc_char, false);
    result.copy_on_write(false);
    matrix<char>& chars = result.get<matrix<char>>();
    chars.resize(dim_vec{n, digits});
    static constexpr char hex[] = "0123456789abcdef";
    for (long i = 0; i < n; ++i) {
        U bits;
        // Copying the bytes keeps the bit pattern, where a cast would convert the numeric value.
        std::memcpy(&bits, &m[i], sizeof bits);
        // Digit k sits 4 * (digits - 1 - k) bits up, so the first digit of a double is shifted
        // down by 60. The index i + k * n spreads the digits of one element across a row of the
        // column-major array. A double 1 gives 3ff0000000000000.
        for (long k = 0; k < digits; ++k)
            chars[i + k * n] = hex[(bits >> (4 * (digits - 1 - k))) & 0xF];
    }
}

int hex_value(unsigned char c)
{
    // Needs a character that is_hex accepted. In ASCII digits come before upper case and upper
    // case before lower case, so two comparisons separate the three ranges; 'f' gives 102 - 97 +
    // 10 = 15.
    if (c <= '9')
        return c - '0';
    if (c >= 'a')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool is_hex(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

void builtin_num2hex(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& x = *in[0];
    if (x.type == tc_double)
        bit_rows<double, std::uint64_t>(x, *out[0]);
    else if (x.type == tc_single)
        bit_rows<float, std::uint32_t>(x, *out[0]);
    else
        frame::user_error(not_floating);
}

void builtin_hex2num(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    std::vector<std::string> texts;
    // Whatever exception the conversion raises is reported as the one message about the input
    // type.
    try {
        internal::as_string_vector(texts, in[0], true);
    } catch (...) {
        frame::user_error(hex2num_not_text);
    }
    // Every character of every text first, then the lengths.
    for (const std::string& t : texts)
        for (unsigned char c : t)
            if (!is_hex(c))
                frame::user_error(hex2num_bad_digit);
    // The decoding loop reads just 16 digits, so a longer text would otherwise lose its tail
    // silently.
    for (const std::string& t : texts)
        if (t.size() > 16)
            frame::user_error(hex2num_too_long);
    const dim_vec dims = internal::getTextDimVec(in[0]);
    zo_obj& result = *out[0];
    result.reset(tc_double, false);
    result.copy_on_write(false);
    matrix<double>& values = result.get<matrix<double>>();
    values.resize(dims);
    for (std::size_t j = 0; j < texts.size(); ++j) {
        std::uint64_t bits = 0;
        // Short texts are filled with zeros on the right, so the digits given are the most
        // significant ones: 'bff' becomes bff0000000000000, which is -1, and an empty text gives
        // 0.
        for (std::size_t k = 0; k < 16; ++k)
            bits = bits * 16 + static_cast<std::uint64_t>(k < texts[j].size() ? hex_value(texts[j][k]) : 0);
        std::memcpy(&values[static_cast<long>(j)], &bits, sizeof bits);
    }
}

} // namespace zenvol
