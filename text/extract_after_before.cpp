/*
 * Cuts each text at the first occurrence of a pattern or at a character position and keeps the
 * part after or before the cut. One template serves both directions: it checks the arguments,
 * reads the texts, has them cut in place and writes them back with the type and dimensions of the
 * first argument. The cut excludes the matched pattern or the addressed character from the result.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* help_extractAfter = R"(
extractAfter 提取模式或位置之后的文本。
    NEWSTR = extractAfter(STR, PAT) 返回 STR 每个文本中 PAT 第一次出现之后的文本；
    没有出现时为空文本。
    NEWSTR = extractAfter(STR, POS) 返回第 POS 个字符之后的文本（按字符计数）。
    PAT 或 POS 为一个值时用于每个文本，否则与 STR 的文本逐一对应。结果与 STR 的类型相同。
    示例：
        extractAfter('hello world', 'o')
        extractAfter('hello', 2)
)";

constexpr const char* help_extractBefore = R"(
extractBefore 提取模式或位置之前的文本。
    NEWSTR = extractBefore(STR, PAT) 返回 STR 每个文本中 PAT 第一次出现之前的文本；
    没有出现时为空文本。
    NEWSTR = extractBefore(STR, POS) 返回第 POS 个字符之前的文本（按字符计数）。
    PAT 或 POS 为一个值时用于每个文本，否则与 STR 的文本逐一对应。结果与 STR 的类型相同。
    示例：
        extractBefore('hello world', 'o')
        extractBefore('hello', 2)
)";

// Declared ahead of its definition because the registration below takes the address of both
// instantiations.
template <bool After> void extract_after_before(Ins& in, Outs& out);

const frame::family_registration extract_after_before_family{
    {"extractAfter", &extract_after_before<true>, help_extractAfter},
    {"extractBefore", &extract_after_before<false>, help_extractBefore},
};

std::string cut_at_pattern(const std::string& text, const std::string& pattern, bool after)
{
    // An empty text stays empty whatever the pattern. For other texts an empty pattern acts as a
    // match before the first character: everything lies after it and nothing before it.
    if (text.empty())
        return text;
    if (pattern.empty())
        return after ? text : std::string();
    const std::size_t n = text.find(pattern);
    if (n == std::string::npos)
        return std::string();
    // For 'hello world' and 'o' the match is at byte 4, giving ' world' after it and 'hell' before
    // it.
    return after ? text.substr(n + pattern.size()) : text.substr(0, n);
}

std::string cut_at_position(const std::string& text, long b, bool after)
{
    // An offset outside the text returns it uncut, which also keeps the substr calls below within
    // range.
    if (b < 0 || text.empty() || b >= static_cast<long>(text.size()))
        return text;
    if (!after)
        return text.substr(0, static_cast<std::size_t>(b));
    // The character at b is skipped with all its bytes. For 'hello' and position 2, b is 1, so the
    // result is 'llo' after it and 'h' before it.
    const std::size_t at = static_cast<std::size_t>(b);
    return text.substr(at + char_bytes_at(text, at));
}

// A single entry is shared by every text; otherwise entry i belongs to text i, so callers must
// first check that the counts agree.
template <class T> const T& one_or_own(const std::vector<T>& v, std::size_t i) { return v[v.size() == 1 ? 0 : i]; }

void extract_after_before_apply(std::vector<std::string>& texts, const V& second, const dim_vec& d0,
                                const dim_vec& d1, bool after)
{
    if (!is_real_number_code(second->type)) {
        const std::vector<std::string> patterns = read_texts(second, text_msg::not_string_array);
        // A lone pattern passes whatever its dimensions are; several patterns need exactly the
        // dimensions of the texts, with no expansion along single dimensions.
        if (d1 != d0 && patterns.size() != 1)
            frame::user_error("pat 参数的维度必须与文本参数的维度匹配，或为 1。");
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = cut_at_pattern(texts[i], one_or_own(patterns, i), after);
        return;
    }
    const W positions = read_positions(second);
    const auto& pos = positions->get<matrix<int32>>();
    if (pos.dims() != d0 && pos.numel() != 1)
        frame::user_error("pos 参数的维度必须与文本参数的维度匹配，或为 1。");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string& t = texts[i];
        const long p = pos[pos.numel() == 1 ? 0 : static_cast<long>(i)];
        if (p < 1)
            frame::user_error(text_msg::position_not_positive);
        const long chars = char_count(t);
        // One past the last character leaves the text whole, so extractBefore('hello', 6) gives
        // 'hello'. An empty text accepts position 1 the same way. This test must precede the range
        // check, which reports larger positions.
        if (p == chars + 1)
            continue;
        if (p > chars + 1)
            frame::user_error(text_msg::position_past_end, static_cast<int>(i + 1));
        t = cut_at_position(t, char_offset(t, chars, p - 1), after);
    }
}

template <bool After> void extract_after_before(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    const bool numeric = is_real_number_code(in[1]->type);
    if (!numeric && !internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error("位置必须为文本、数值或模式数组。");
    const dim_vec d0 = internal::getTextDimVec(in[0]);
    dim_vec d1;
    if (numeric) {
        // Numeric positions leave d1 empty, because the position branch compares the dimensions of
        // the converted matrix instead.
        if (in[1]->base()->is_empty())
            frame::user_error(text_msg::bound_dims);
    } else {
        // An empty char array is taken as one empty pattern with dimensions 1 by 1, so it applies
        // to every text.
        d1 = in[1]->type == tc_char && in[1]->base()->is_empty() ? dim_vec{1, 1} : internal::getTextDimVec(in[1]);
    }
    std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    // With no texts the second argument is not read, so neither its dimensions nor its values are
    // checked against them.
    if (!texts.empty())
        extract_after_before_apply(texts, in[1], d0, d1, After);
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], d0);
}

} // namespace

} // namespace zenvol
