/*
 * Rewrites each text of an argument as regular expression source, in one of three ways picked by a
 * keyword. The arguments are checked and read into a translate_call first, which translate_one
 * then reads for each text without changing it. The results are gathered in a flat list, and only
 * the last step gives them back the container and dimensions of the input.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "text/text_rows.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(regexptranslate, R"(
regexptranslate 将文本转换为正则表达式。
    S = regexptranslate('escape', STR) 在 STR 中每个正则表达式元字符前加反斜杠。
    S = regexptranslate('wildcard', STR) 将文件名通配符转换为正则表达式：
    '*' 变为 '.*'，'?' 变为 '.'，'.' 变为 '\.'。
    S = regexptranslate('flexible', STR, PATTERN) 将 STR 中 PATTERN 的每个匹配替换为 PATTERN 本身。
    结果与 STR 的类型相同：字符行向量、字符向量元胞数组或字符串数组。
    示例：
        regexptranslate('escape', 'a.b*c')
        regexptranslate('wildcard', '*.txt')
        regexptranslate('flexible', 'a  b', '\s+')
)");

namespace {

constexpr const char* operation_text = "转换类型 op 必须为字符行向量或标量字符串。";
constexpr const char* invalid_operation = "regexptranslate 的选项无效: %s 。";
constexpr const char* flexible_needs_three = "当指定了 'flexible' 选项时，需要提供 3 输入参数。";
constexpr const char* needs_two = "当指定了 '%s' 选项时，需要提供 2 输入参数。";
constexpr const char* pattern_text = "正则表达式 pattern 必须为字符行向量或标量字符串。";

// The values are positions in the list of operations(), and regexptranslate_options casts a found
// position straight to this type. A new word must therefore take the same place in both.
enum operation { op_escape = 0, op_wildcard = 1, op_flexible = 2 };

const std::vector<std::string>& operations()
{
    static const std::vector<std::string> words{"escape", "wildcard", "flexible"};
    return words;
}

// One parsed call. The pattern is filled only for op_flexible and stays empty for the other two.
struct translate_call {
    operation op = op_escape;
    std::vector<std::string> texts;
    std::string pattern;
};

void regexptranslate_options(const Ins& in, translate_call& c)
{
    if (!is_text_scalar(*in[0]))
        frame::user_error(operation_text);
    std::string word = in[0]->as_string();
    // Only A to Z are lowered, so the result does not depend on the locale, and bytes of
    // multi-byte characters stay as they are. 'Escape' is accepted as 'escape', and later messages
    // show the lowered word.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    const std::vector<std::string>& words = operations();
    auto it = std::find(words.begin(), words.end(), word);
    if (it == words.end())
        frame::user_error(invalid_operation, word);
    c.op = static_cast<operation>(it - words.begin());
    // The caller has limited the count to 2 or 3, so after these two checks a third argument
    // exists exactly when the operation is op_flexible. The read of in[2] below relies on that.
    if (in.size() == 2 && c.op == op_flexible)
        frame::user_error(flexible_needs_three);
    if (in.size() == 3 && c.op != op_flexible)
        frame::user_error(needs_two, word);
    // Whatever the conversion throws is replaced by one message about the subject text.
    try {
        internal::as_string_vector(c.texts, in[1], true);
    } catch (const std::exception&) {
        frame::user_error(text_msg::regex_subject_text);
    }
    if (c.op == op_flexible) {
        if (!is_text_scalar(*in[2]))
            frame::user_error(pattern_text);
        c.pattern = in[2]->as_string();
    }
}

// Translates character by character: '*.txt' becomes '.*\.txt' and 'a?' becomes 'a.'. Characters
// other than the three wildcard cases are copied unchanged.
std::string wildcard_to_regexp(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        switch (ch) {
        case '*': out += ".*"; break;
        case '?': out += '.'; break;
        case '.': out += "\\."; break;
        default: out += ch;
        }
    }
    return out;
}

// Every match, case-sensitive, byte mode, no empty matches.
const std::map<std::string, long>& flexible_flags()
{
    static const std::map<std::string, long> flags{{"all", 1}, {"matchcase", 1}};
    return flags;
}

std::string translate_one(const std::string& text, const translate_call& c, regex_cache& cache)
{
    // op_flexible takes the default branch, so every path returns. With the pattern '\s+', 'a  b'
    // becomes 'a\s+b'.
    switch (c.op) {
    case op_escape: return escape_regex_chars(text);
    case op_wildcard: return wildcard_to_regexp(text);
    default:
        // The pattern goes into the text as it stands: its '$' are no group references.
        return regexp_replace(text, c.pattern, literal_replacement(c.pattern), 0, flexible_flags(), 0, &cache);
    }
}

} // namespace

void builtin_regexptranslate(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    translate_call c;
    regexptranslate_options(in, c);
    // One cache serves all texts of the call, and only the flexible operation uses it.
    regex_cache cache;
    std::vector<std::string> results;
    results.reserve(c.texts.size());
    for (const std::string& t : c.texts)
        results.push_back(translate_one(t, c, cache));
    // The list has lost the shape of the input, so it is taken from in[1] again. A char row has
    // given a single text, hence results[0]; what is neither a string array nor a char row becomes
    // a cell.
    const V& texts = in[1];
    if (texts->type == tc_string)
        internal::StdStringVec2ZoObj(std::move(results), tc_string, out[0], internal::getDimVec(texts));
    else if (is_char_row_text(*texts))
        frame::write_result(out, 0, char_row_value(results[0]));
    else
        internal::StdStringVec2ZoObj(std::move(results), tc_cell, out[0], internal::getTextDimVec(texts));
}

} // namespace zenvol
