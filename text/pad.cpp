#include <algorithm>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(pad, R"(
pad 在文本的一端或两端添加填充字符。
    NEWSTR = pad(STR) 用空格把每个文本填充到 STR 中最长文本的长度。
    NEWSTR = pad(STR, WIDTH) 填充到 WIDTH 个字符（按字符计数）；已够长的文本不变，不会截断。
    NEWSTR = pad(..., SIDE) 在 'right'（默认）、'left' 或 'both' 一侧填充（区分大小写）。
    NEWSTR = pad(..., PADCHARACTER) 用一个指定字符填充，它必须是最后一个参数。
    示例：
        pad({'a', 'abc'})
        pad('ab', 6, 'both', '*')
)");

namespace {

constexpr const char* bad_width_dims = "宽度参数的维度必须与文本参数的维度匹配，或为 1。";

enum pad_side { pad_right = 0, pad_left = 1, pad_both = 2 };

enum class pad_word { side, fill };

struct pad_args {
    int side = pad_right;
    std::string fill = " ";
    W widths; // int32, null when no width was given
};

// A side word (exact case) or a one-character fill.
pad_word read_pad_word(const std::string& text, pad_args& a)
{
    static const char* const sides[] = {"right", "left", "both"};
    for (int k = 0; k < 3; ++k) {
        if (text == sides[k]) {
            a.side = k;
            return pad_word::side;
        }
    }
    if (internal::Utf8StringLength(text) != 1)
        frame::user_error(text_msg::side_or_character);
    a.fill = text;
    return pad_word::fill;
}

// The text of a char or string argument that must be a text scalar.
std::string pad_text_argument(const V& v, const char* scalar_id)
{
    if (!is_text_scalar(*v))
        frame::user_error(scalar_id);
    return v->as_string();
}

void parse_pad_args(const Ins& in, pad_args& a)
{
    enum class first_kind { width, side, fill } first;
    const V& w = in[1];
    if (is_real_number_code(w->type)) {
        try {
            a.widths = w->as_int_mat();
        } catch (const std::exception&) {
            frame::user_error("宽度参数必须是个非负整数数组。");
        }
        const auto& m = a.widths->get<matrix<int32>>();
        if (m.is_empty())
            frame::user_error(bad_width_dims);
        if (std::any_of(m.begin(), m.end(), [](int32 x) { return x < 0; }))
            frame::user_error("宽度必须是个非负整数。");
        first = first_kind::width;
    } else if (w->type == tc_char || w->type == tc_string) {
        const std::string text = pad_text_argument(w, "第二个参数是字符数组或字符串数组时，该输入必须是字符串标量。");
        first = read_pad_word(text, a) == pad_word::side ? first_kind::side : first_kind::fill;
    } else {
        frame::user_error("第二个参数不支持该数据类型。");
    }
    if (in.size() < 3)
        return;

    if (in[2]->type != tc_char && in[2]->type != tc_string)
        frame::user_error("第三个参数不支持该数据类型。");
    if (first == first_kind::fill)
        frame::user_error("指定的填充字符必须是最后一个参数。");
    const std::string third =
        pad_text_argument(in[2], "第三个参数是字符数组或字符串数组时，该输入必须是字符串标量。");
    const pad_word third_kind = read_pad_word(third, a);
    if (first == first_kind::side && third_kind == pad_word::side)
        frame::user_error("side 参数不可重复指定。");
    if (in.size() < 4)
        return;

    if (in[3]->type != tc_char && in[3]->type != tc_string)
        frame::user_error("第四个参数不支持该数据类型。");
    if (third_kind != pad_word::side)
        frame::user_error("最后一个参数必须是指定的填充字符。");
    const std::string fourth =
        pad_text_argument(in[3], "第四个参数是字符数组或字符串数组时，该输入必须是字符串标量。");
    if (internal::Utf8StringLength(fourth) != 1)
        frame::user_error("指定的填充字符长度必须为一。");
    a.fill = fourth;
}

std::string repeat_fill(const std::string& fill, long count)
{
    std::string s;
    if (count < 1 || fill.empty())
        return s;
    s.reserve(fill.size() * static_cast<std::size_t>(count));
    for (long k = 0; k < count; ++k)
        s += fill;
    return s;
}

void pad_text(std::string& text, int side, long width, const std::string& fill)
{
    const long length = internal::Utf8StringLength(text);
    if (length >= width)
        return;
    const long k = width - length;
    switch (side) {
    case pad_right: text += repeat_fill(fill, k); break;
    case pad_left: text.insert(0, repeat_fill(fill, k)); break;
    case pad_both: text = repeat_fill(fill, k / 2) + text + repeat_fill(fill, k - k / 2); break;
    default: frame::user_error("不支持的 side 选项。");
    }
}

} // namespace

void builtin_pad(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 4, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    pad_args a;
    if (in.size() > 1)
        parse_pad_args(in, a);
    std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    const dim_vec dims = internal::getTextDimVec(in[0]);
    if (a.widths) {
        const auto& w = a.widths->get<matrix<int32>>();
        if (!internal::check_dim_compatibility(dims, w.dims()))
            frame::user_error(bad_width_dims);
        for (std::size_t i = 0; i < texts.size(); ++i)
            pad_text(texts[i], a.side, w[partner_index(dims, w.dims(), static_cast<long>(i))], a.fill);
    } else {
        long width = 0;
        for (const std::string& t : texts)
            width = std::max(width, internal::Utf8StringLength(t));
        for (std::string& t : texts)
            pad_text(t, a.side, width, a.fill);
    }
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], dims);
}

} // namespace zenvol
