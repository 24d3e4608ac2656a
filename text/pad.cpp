#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/team_strings.hpp"
#include "text/text_functions.hpp"
#include "text/text_rows.hpp"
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

// Fill characters before and after a text of `chars` characters to reach width.
struct padding {
    long before = 0, after = 0;
};

padding padding_for(long chars, long width, int side)
{
    const long k = width > chars ? width - chars : 0;
    switch (side) {
    case pad_right: return {0, k};
    case pad_left: return {k, 0};
    case pad_both: return {k / 2, k - k / 2};
    default: frame::user_error("不支持的 side 选项。");
    }
}

// Room after a padded text that put_fill may write over.
constexpr std::size_t fill_slack = 16;

// count fill characters; a one-byte fill of at most 16 is stored as one
// block of 16, into the room the caller leaves after the text.
[[gnu::always_inline]] inline char* put_fill(char* to, std::string_view fill, long count)
{
    if (fill.size() == 1) {
        if (count <= static_cast<long>(fill_slack)) {
            char block[fill_slack];
            std::memset(block, fill[0], fill_slack);
            std::memcpy(to, block, fill_slack);
        } else {
            std::memset(to, fill[0], static_cast<std::size_t>(count));
        }
        return to + count;
    }
    for (long k = 0; k < count; ++k)
        to = put_bytes(to, fill);
    return to;
}

// The text's padded form, written once to its place: fill, text, fill.
struct padder {
    int side;
    std::string_view fill;

    std::size_t bytes(std::string_view text, padding p) const
    {
        return text.size() + static_cast<std::size_t>(p.before + p.after) * fill.size();
    }
    void write(char* to, std::string_view text, padding p) const
    {
        to = put_fill(to, fill, p.before);
        to = put_bytes(to, text);
        put_fill(to, fill, p.after);
    }
    // The text padded to width: the text itself when it is wide enough, else
    // its padded form in the caller's scratch, which keeps its size from one
    // text to the next (texts padded to one width have one size).
    std::string_view padded(std::string_view text, long width, std::string& scratch) const
    {
        const padding p = padding_for(char_count(text), width, side);
        if (p.before == 0 && p.after == 0)
            return text;
        const std::size_t n = bytes(text, p);
        scratch.resize(n + fill_slack);
        write(scratch.data(), text, p);
        return std::string_view(scratch.data(), n);
    }
};

// The width of text i: the one width, or its partner in the widths' array.
struct width_of {
    const int32* widths;
    long count;
    const dim_vec& text_dims;
    const dim_vec& width_dims;
    bool same_dims = text_dims == width_dims;
    long operator()(long i) const
    {
        if (count == 1)
            return widths[0];
        return widths[same_dims ? i : partner_index(text_dims, width_dims, i)];
    }
};

// Every text padded to its width, written into a result of the input's kind.
template <class Width>
void write_padded_texts(const V& value, const text_views& texts, const padder& pad, const Width& width, Outs& out)
{
    const long n = texts.size();
    const dim_vec dims = internal::getTextDimVec(value);
    if (value->type == tc_string) {
        auto m = make_payload<matrix<std::string>>(dims);
        texts::make_each_string(m->data(), n, texts_per_thread, texts::text_cost::cheap,
                                [&](long i, std::string& scratch) { return pad.padded(texts[i], width(i), scratch); });
        frame::write_result(out, 0, zo_obj(tc_string, std::move(m)));
        return;
    }
    if (value->type == tc_char) {
        // Rows of a char array are padded to the longest again when written.
        std::vector<std::string> rows(static_cast<std::size_t>(n));
        std::string scratch;
        for (long i = 0; i < n; ++i)
            rows[static_cast<std::size_t>(i)] = pad.padded(texts[i], width(i), scratch);
        internal::StdStringVec2ZoObj(std::move(rows), tc_char, out[0], dims);
        return;
    }
    // One thread makes a cell's rows: made by helpers, their small blocks
    // would go back to the caller's lists when the cell is freed, and the
    // helpers' next rows would be fresh memory.
    text_values result(false, dims);
    std::string scratch;
    for (long i = 0; i < n; ++i)
        result.set(i, pad.padded(texts[i], width(i), scratch));
    frame::write_result(out, 0, result.take());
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
    const text_views texts(in[0], text_msg::not_string_array);
    const dim_vec dims = internal::getTextDimVec(in[0]);
    const padder pad{a.side, a.fill};
    if (a.widths) {
        const auto& w = a.widths->get<matrix<int32>>();
        if (!internal::check_dim_compatibility(dims, w.dims()))
            frame::user_error(bad_width_dims);
        write_padded_texts(in[0], texts, pad, width_of{w.data(), w.numel(), dims, w.dims()}, out);
        return;
    }
    long width = 0;
    for (long i = 0; i < texts.size(); ++i)
        width = std::max(width, char_count(texts[i]));
    write_padded_texts(in[0], texts, pad, [width](long) { return width; }, out);
}

} // namespace zenvol
