// base2dec, bin2dec and hex2dec: texts of digits to doubles.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/base_conversion.hpp"
#include "text/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* digits_not_text = "第一个参数必须为字符数组、字符串数组、字符向量元胞数组。";
constexpr const char* empty_text = "输入字符串为空。";
constexpr const char* illegal_digit = "错误：非法的 N 进制字符。";
constexpr const char* text_empty_suffix = "文本不能为空。";
constexpr const char* suffix_needs_prefix = "在 %1$s 文本中使用类型后缀需要使用 0%2$c 前缀。";
constexpr const char* bad_suffix = "无效的长度后缀。";
constexpr const char* too_many_digits = "对于指定的类型后缀，%s 文本的位数太多。";
constexpr const char* flintmax_warning = "警告：表示大于或等于 flintmax 的整数的输入可能无法精确地表示为双精度浮点值。";


// The two literal kinds: binary and hexadecimal.
struct literal_kind {
    char prefix;         // after the '0'
    const char* word;    // kind word in messages
    const char* digits;  // message for a byte that is no digit
    int bits;            // per digit
    bool (*is_digit)(unsigned char);
};

bool is_binary_digit(unsigned char c) { return c == '0' || c == '1'; }
bool is_hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

const literal_kind binary{'b', "二进制", "二进制文本必须由字符 0 和 1 组成。", 1, is_binary_digit};
const literal_kind hexadecimal{'x', "十六进制", "十六进制文本必须由字符 0-9 和 A-F 组成。", 4, is_hex_digit};

int lower(unsigned char c) { return c < 0x80 ? std::tolower(c) : c; }

// The texts of input 0, and the double result of their dimensions in
// output 0; false when input 0 is an empty array (the result is then 0x0).
bool read_texts(const Ins& in, Outs& out, std::vector<std::string>& texts, matrix<double>*& result)
{
    const zo_obj& x = *in[0];
    if ((is_dense_code(x.type) || x.type == tc_string) && x.base()->is_empty()) {
        frame::write_result(out, 0, zo_obj(tc_double, std::make_shared<matrix<double>>()));
        return false;
    }
    try {
        internal::as_string_vector(texts, in[0], false);
    } catch (...) {
        frame::user_error(digits_not_text);
    }
    const dim_vec dims = internal::getTextDimVec(in[0]);
    zo_obj& r = *out[0];
    r.reset(tc_double, false);
    r.copy_on_write(false);
    result = &r.get<matrix<double>>();
    result->resize(dims);
    return true;
}

// The flintmax warning, once per call, on the ordinary console, as a line of its own.
struct flintmax_check {
    bool warned = false;
    void operator()(double v)
    {
        if (!warned && v > flintmax) {
            write_to_cout(std::string(frame::tr(flintmax_warning)) + "\n");
            warned = true;
        }
    }
};

// The digits of a text in a radix, the last the least significant, summed in
// double. A zero digit adds nothing: the weight of a long run of leading zeros
// overflows to Inf, and 0 × Inf would make the sum NaN.
double digits_sum(const std::string& digits, double radix)
{
    double sum = 0, weight = 1;
    for (std::size_t k = digits.size(); k-- > 0;) {
        const int d = base_digit_value(static_cast<unsigned char>(digits[k]));
        if (d != 0)
            sum += d * weight;
        weight *= radix;
    }
    return sum;
}

void validate_base_digits(const std::vector<std::string>& texts, long long radix)
{
    if (radix < 2 || radix > 36)
        frame::user_error(text_msg::bad_radix);
    const int decimal = static_cast<int>(std::min(radix, 10LL));
    for (const std::string& t : texts) {
        if (t.empty())
            frame::user_error(empty_text);
        for (unsigned char c : t) {
            const int l = lower(c);
            const bool legal = (l >= '0' && l < '0' + decimal) || (l >= 'a' && l < 'a' + (radix - 10));
            if (c >= 0x80 || !legal)
                frame::user_error(illegal_digit);
        }
    }
}

// Prefix and type suffix taken off: the text becomes its digits; the flag
// says the digits are a two's-complement number of their own width.
void parse_literal(const literal_kind& kind, std::string& text, bool& is_signed)
{
    const std::size_t p = text.size() >= 2 && text[0] == '0' && lower(static_cast<unsigned char>(text[1])) == kind.prefix
                              ? 2
                              : 0;
    if (text.size() <= p)
        throw std::invalid_argument(std::string(frame::tr(kind.word)) + frame::tr(text_empty_suffix));
    const std::size_t at = text.find_first_of("su", p);
    std::size_t end = text.size();
    if (at != std::string::npos) {
        if (p == 0)
            frame::user_error(suffix_needs_prefix, frame::tr(kind.word), kind.prefix);
        long long width = 0;
        try {
            width = std::stoll(text.substr(at + 1), nullptr, 10);
        } catch (...) {
            frame::user_error(bad_suffix);
        }
        if (width > 64 || width % 8 != 0)
            frame::user_error(kind.digits);
        const long long count = static_cast<long long>(at - p);
        if (count > width / kind.bits)
            frame::user_error(too_many_digits, frame::tr(kind.word));
        if (text[at] == 's' && count * kind.bits == width)
            is_signed = true;
        end = at;
    }
    text = text.substr(p, end - p);
    for (unsigned char c : text)
        if (!kind.is_digit(c))
            frame::user_error(kind.digits);
}

// The value of a literal's digits, read as two's complement when flagged.
// A sum of 2^64 or more has no 64-bit pattern: it keeps the value of its
// digits, less 2^64 under a signed 64-bit suffix.
double literal_value(const literal_kind& kind, const std::string& digits, bool is_signed)
{
    const double sum = digits_sum(digits, static_cast<double>(1 << kind.bits));
    const long bits = static_cast<long>(digits.size()) * kind.bits;
    if (!(sum < two_to_64))
        return is_signed && bits == 64 ? sum - two_to_64 : sum;
    const std::uint64_t u = static_cast<std::uint64_t>(sum);
    if (!is_signed || digits.empty())
        return static_cast<double>(u);
    if (bits == 64)
        return static_cast<double>(static_cast<std::int64_t>(u));
    if ((u >> (bits - 1)) & 1)
        return static_cast<double>(static_cast<std::int64_t>(u) - (std::int64_t(1) << bits));
    return static_cast<double>(u);
}

void literal_to_number(const literal_kind& kind, Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    std::vector<std::string> texts;
    matrix<double>* result = nullptr;
    if (!read_texts(in, out, texts, result))
        return;
    std::vector<bool> flags(texts.size(), false);
    if (texts.size() == 1 && texts[0].empty()) {
        result->resize(dim_vec{0, 0});
        return;
    }
    bool all_empty = true;
    for (const std::string& t : texts)
        all_empty = all_empty && t.empty();
    if (all_empty)
        return;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        bool s = false;
        parse_literal(kind, texts[k], s);
        flags[k] = s;
    }
    flintmax_check warn;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const double v = literal_value(kind, texts[k], flags[k]);
        warn(v);
        (*result)[static_cast<long>(k)] = v;
    }
}

} // namespace

void builtin_base2dec(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    std::vector<std::string> texts;
    matrix<double>* result = nullptr;
    if (!read_texts(in, out, texts, result))
        return;
    long long radix = 0;
    try {
        radix = in[1]->as_int();
    } catch (...) {
        frame::user_error(text_msg::bad_radix);
    }
    validate_base_digits(texts, radix);
    flintmax_check warn;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const double v = digits_sum(texts[k], static_cast<double>(radix));
        warn(v);
        (*result)[static_cast<long>(k)] = v;
    }
}

void builtin_bin2dec(Ins& in, Outs& out) { literal_to_number(binary, in, out); }

void builtin_hex2dec(Ins& in, Outs& out) { literal_to_number(hexadecimal, in, out); }

} // namespace zenvol
