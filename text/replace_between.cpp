/*
 * Replaces the part of each text that lies between two bounds, given either as texts or as
 * positions. The new texts are converted and their dimensions checked first, then
 * parse_between_args fills a between_args with the subject texts and bounds. One of two routines
 * edits those texts in place, and the edited list is moved out with the type and dimensions of the
 * first argument.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/between.hpp"
#include "text/regex_engine.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(replaceBetween, R"(
replaceBetween 替换两个边界之间的文本。
    NEWSTR = replaceBetween(STR, STARTPAT, ENDPAT, NEWTEXT) 将 STR 每个文本中 STARTPAT 与
    ENDPAT 之间的文本（边界本身保留）替换为 NEWTEXT；边界为文本时替换每一处出现。
    NEWSTR = replaceBetween(STR, STARTPOS, ENDPOS, NEWTEXT) 替换第 STARTPOS 到第 ENDPOS 个字符。
    replaceBetween(..., 'Boundaries', 'inclusive') 连同边界一起替换；'exclusive' 保留边界。
    NEWTEXT 按原样插入；可以是一个文本，或与 STR 大小相同的文本数组。
    示例：
        replaceBetween('hello world', 'h', 'o', 'J')
        replaceBetween('hello world', 1, 5, 'HELLO')
)");

namespace {

constexpr const char* new_text_kind = "插入值必须为文本。";
constexpr const char* new_text_dims = "替换文本的维度必须与文本参数的维度匹配，或为 1。";

// n before the first character, between every two and after the last.
std::string around_every_char(const std::string& t, const std::string& n)
{
    // 'ab' with '-' gives '-a-b-', and an empty text gives n alone.
    std::string out = n;
    std::size_t at = 0;
    while (at < t.size()) {
        // Steps over a whole UTF-8 character, so that n is never put between the bytes of one.
        const std::size_t step =
            static_cast<std::size_t>(internal::utf8_char_bytes(t.data() + at, static_cast<long>(t.size() - at)));
        out.append(t, at, step);
        out += n;
        at += step;
    }
    return out;
}

void replace_between_texts(between_args& a, const std::vector<std::string>& news)
{
    regex_cache cache;
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        const std::string& s = bound_text(a.start_texts, i);
        const std::string& u = bound_text(a.end_texts, i);
        const std::string& n = bound_text(news, i);
        // Two empty bounds enclose nothing a pattern could find, so the text is inserted around
        // every character instead.
        if (s.empty() && u.empty()) {
            a.texts[i] = around_every_char(a.texts[i], n);
            continue;
        }
        // The match covers the bounds as well, so unless they are to be replaced they are written
        // back around the new text: 'h', 'o' and 'J' turn 'hello world' into 'hJo world'.
        // literal_replacement keeps special characters in any of the three from being read as
        // group references.
        const std::string replacement = literal_replacement(a.mode == between_inclusive ? n : s + n + u);
        a.texts[i] = regexp_replace(a.texts[i], between_pattern(s, u), replacement, regex_option::dotall,
                                    between_replace_flags(), 0, &cache);
    }
}

void replace_between_positions(between_args& a, const std::vector<std::string>& news)
{
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        std::size_t from = 0, to = 0;
        // The range is half open, in bytes: from 0 and to 5 replace the first five. A text whose
        // range does not resolve stays as it is.
        if (resolve_between(a, i, from, to))
            a.texts[i].replace(from, to - from, bound_text(news, i));
    }
}

} // namespace

void builtin_replaceBetween(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 4, 6, 1, 1);
    std::vector<std::string> news;
    try {
        internal::as_string_vector(news, in[3], true);
    } catch (const std::exception&) {
        frame::user_error(new_text_kind);
    }
    if (!dims_match_or_scalar(text_dims(in[0]), text_dims(in[3])))
        frame::user_error(new_text_dims);
    between_args a;
    parse_between_args(in, a, 5);
    // With no new text there is nothing to pick for a subject, so an empty list passes only when
    // there are no subjects either.
    if (news.empty() && !a.texts.empty())
        frame::user_error(new_text_dims);
    if (a.text_bounds())
        replace_between_texts(a, news);
    else
        replace_between_positions(a, news);
    internal::StdStringVec2ZoObj(std::move(a.texts), in[0]->type, out[0], internal::getTextDimVec(in[0]));
}

} // namespace zenvol
