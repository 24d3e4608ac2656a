/*
 * Counts the characters of texts or reverses their order, and registers both builtins through one
 * table. Both are built around whole UTF-8 characters: the length goes through char_count, and
 * reverse_text works on split characters unless the text is ASCII. The reverse builtin leaves
 * argument handling and output to change_each_text, which is given reverse_text as the step for
 * one text.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* help_strlength = R"(
strlength 文本的字符数。
    L = strlength(STR) 返回每个文本的字符数（按 UTF-8 字符计数，而不是字节数），
    结果为 double 数组，与 STR 的文本维度相同。
    示例：
        strlength('123 Main St.')
        strlength({'a', 'bcd'; 'ef', ''})
)";

constexpr const char* help_reverse = R"(
reverse 把文本的字符顺序颠倒。
    NEWSTR = reverse(STR) 颠倒每个文本的字符顺序，多字节字符保持完整。
    结果与 STR 的类型和文本维度相同。
    示例：
        reverse('abc')
        reverse({'xy', 'c'})
)";

// Declared ahead because the registration table takes their addresses before the definitions.
void builtin_strlength(Ins& in, Outs& out);
void builtin_reverse(Ins& in, Outs& out);

const frame::family_registration strlength_reverse_family{
    {"strlength", &builtin_strlength, help_strlength},
    {"reverse", &builtin_reverse, help_reverse},
};

std::string reverse_text(std::string_view view)
{
    std::string t(view);
    if (internal::isASCIIString(t)) {
        std::reverse(t.begin(), t.end());
        return t;
    }
    // Reversing bytes would tear a multi-byte character apart: 'aé' is 61 C3 A9, and A9 C3 61 is
    // not valid UTF-8.
    std::vector<std::string> chars = internal::StdString2Utf8Char(t);
    std::reverse(chars.begin(), chars.end());
    return internal::Utf8Char2StdString(chars);
}

void builtin_strlength(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error("参数必须为字符串数组、字符向量或字符向量元胞数组。");
    const std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    // A single text gets a 1-by-1 result whatever its text dimensions are; otherwise the
    // dimensions must hold as many elements as there are texts for the loop below.
    auto m = std::make_shared<matrix<double>>(texts.size() == 1 ? dim_vec{1, 1} : internal::getTextDimVec(in[0]));
    for (std::size_t i = 0; i < texts.size(); ++i)
        (*m)[static_cast<long>(i)] = static_cast<double>(char_count(texts[i]));
    frame::write_result(out, 0, zo_obj(tc_double, std::move(m)));
}

void builtin_reverse(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    change_each_text(in, out, text_msg::first_text_any, reverse_text);
}

} // namespace

} // namespace zenvol
