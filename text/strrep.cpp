#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol {

ZV_REGISTER(strrep, R"(
strrep 查找并替换子文本。
    NEWSTR = strrep(STR, OLD, NEW) 把 STR 中 OLD 的每一处出现替换为 NEW。重叠的出现
    都被替换：每处出现写入一次 NEW，被任何一处覆盖的字符都被删除。
    三个参数都可以是字符数组、字符串数组或字符向量元胞数组；非标量参数的大小必须相同。
    有参数为字符串数组时结果为字符串数组，否则有参数为元胞数组时结果为元胞数组。
    示例：
        strrep('abcabc', 'bc', '-')
        strrep({'ab', 'cb'}, 'b', '-')
)");

namespace {

// A char array is a column of its rows; an empty one is one text.
dim_vec strrep_arg_dims(const V& v)
{
    if (v->type == tc_char) {
        const payload_base& m = *v->base();
        return m.is_empty() ? dim_vec{1, 1} : dim_vec{m.rows(), 1};
    }
    return internal::getDimVec(v);
}

// Every character covered by some occurrence is dropped, and each
// occurrence, overlapping ones too, writes the new text once. The text itself
// when nothing changes, else built in out.
std::string_view strrep_text(std::string_view text, std::string_view old, std::string_view fresh, std::string& out)
{
    if (old.empty() || text.empty())
        return text;
    std::size_t at = find_bytes(text, old, 0);
    if (at == std::string_view::npos)
        return text;
    out.clear();
    std::size_t copied = 0; // bytes of text before this are copied or covered
    while (at != std::string_view::npos) {
        if (at > copied)
            out.append(text.substr(copied, at - copied));
        out += fresh;
        copied = std::max(copied, at + old.size());
        at = find_bytes(text, old, at + 1);
    }
    out.append(text.substr(copied));
    return out;
}

} // namespace

void builtin_strrep(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, 1, 1);
    check_replacement_args(in);
    const dim_vec dims = common_size({strrep_arg_dims(in[0]), strrep_arg_dims(in[1]), strrep_arg_dims(in[2])},
                                     "所有非标量输入的大小必须相同。");
    const text_views texts(in[0], text_msg::input_not_string_array), olds(in[1], text_msg::input_not_string_array),
        news(in[2], text_msg::input_not_string_array);
    auto pick = [](const text_views& v, long i) { return v[v.size() == 1 ? 0 : i]; };

    bool any_string = false, any_cell = false;
    for (const V& v : in) {
        any_string = any_string || v->type == tc_string;
        any_cell = any_cell || v->type == tc_cell;
    }
    std::string scratch;
    if (any_string || any_cell) {
        text_values result(any_string, dims);
        const long n = result.numel();
        for (long i = 0; i < n; ++i)
            result.set(i, strrep_text(pick(texts, i), pick(olds, i), pick(news, i), scratch));
        frame::write_result(out, 0, result.take());
        return;
    }
    // Every argument char: the replaced rows, blank-padded to the longest.
    const long n = dims_product(dims);
    std::vector<std::string> rows(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        rows[static_cast<std::size_t>(i)] = strrep_text(pick(texts, i), pick(olds, i), pick(news, i), scratch);
    internal::StdStringVec2ZoObj(std::move(rows), tc_char, out[0], dims);
}

} // namespace zenvol
