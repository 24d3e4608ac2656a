/*
 * Removes or returns the part of each text that lies between two bounds, given either as texts or
 * as character positions. Both builtins parse their arguments into a between_args value, and its
 * text_bounds result picks the route. Text bounds become a regular expression, while positions are
 * resolved to a byte range for one text at a time. Erasing edits the parsed texts in place and
 * keeps their number; extracting fills a new string matrix, which gains a dimension when several
 * texts are searched by text bounds.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/between.hpp"
#include "text/regex_engine.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* help_eraseBetween = R"(
eraseBetween 删除两个边界之间的文本。
    NEWSTR = eraseBetween(STR, STARTPAT, ENDPAT) 删除 STR 每个文本中 STARTPAT 与 ENDPAT
    之间的文本（边界本身保留）；边界为文本时删除每一处出现，可以跨越换行。
    NEWSTR = eraseBetween(STR, STARTPOS, ENDPOS) 删除第 STARTPOS 到第 ENDPOS 个字符（含两端）。
    eraseBetween(..., 'Boundaries', 'inclusive') 连同边界一起删除；'exclusive' 保留边界。
    结果与 STR 的类型相同。
    示例：
        eraseBetween('hello world', 'h', 'o')
        eraseBetween('hello world', 3, 5)
)";

constexpr const char* help_extractBetween = R"(
extractBetween 提取两个边界之间的文本。
    SUBSTR = extractBetween(STR, STARTPAT, ENDPAT) 返回 STR 每个文本中 STARTPAT 与 ENDPAT
    之间的每一段文本（不含边界，不跨越换行），文本各占一行，多个文本时按第一维以外的新维排列。
    SUBSTR = extractBetween(STR, STARTPOS, ENDPOS) 返回第 STARTPOS 到第 ENDPOS 个字符（含两端）。
    extractBetween(..., 'Boundaries', 'inclusive') 连同边界一起返回；'exclusive' 不含边界。
    STR 为字符数组时结果为字符向量元胞数组，否则与 STR 的类型相同。
    示例：
        extractBetween('a[b]c[d]', '[', ']')
        extractBetween('hello world', 3, 5)
)";

// These declarations sit in the unnamed namespace, so the definitions below must stay inside it
// too; otherwise the table would refer to functions that are never defined.
void builtin_extractBetween(Ins& in, Outs& out);
void builtin_eraseBetween(Ins& in, Outs& out);

const frame::family_registration between_family{
    {"eraseBetween", &builtin_eraseBetween, help_eraseBetween},
    {"extractBetween", &builtin_extractBetween, help_extractBetween},
};

constexpr const char* substring_count_differs =
    "文本的第 %1$d 个元素包含 %2$d 个子字符串，而前面的元素具有 %3$d 个。所有元素都必须包含相同数目的子字符串。";

// ---- eraseBetween ---------------------------------------------------------------------

void erase_between_positions(between_args& a)
{
    // The range is half-open: from 2 and to 5 take "llo" out of "hello world" and leave "he
    // world". A text for which no range is resolved stays unchanged.
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        std::size_t from = 0, to = 0;
        if (resolve_between(a, i, from, to))
            a.texts[i].erase(from, to - from);
    }
}

// Every occurrence, across line breaks; the kept bounds go back in literally.
void erase_between_texts(between_args& a)
{
    // Lives outside the loop so that it serves all the texts.
    regex_cache cache;
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        const std::string& s = bound_text(a.start_texts, i);
        const std::string& u = bound_text(a.end_texts, i);
        // The match covers the bounds as well, so exclusive mode has to write them back. A match
        // "hello" with bounds "h" and "o" becomes "ho"; in inclusive mode it disappears.
        const std::string kept = a.mode == between_inclusive ? std::string() : literal_replacement(s + u);
        a.texts[i] = regexp_replace(a.texts[i], between_pattern(s, u), kept, regex_option::dotall,
                                    between_replace_flags(), 0, &cache);
    }
}

void builtin_eraseBetween(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 5, 1, 1);
    between_args a;
    parse_between_args(in, a, 4);
    if (a.text_bounds())
        erase_between_texts(a);
    else
        erase_between_positions(a);
    // The texts are moved out here, so a.texts must not be used afterwards.
    internal::StdStringVec2ZoObj(std::move(a.texts), in[0]->type, out[0], internal::getTextDimVec(in[0]));
}

// ---- extractBetween -------------------------------------------------------------------

int result_kind(const V& first) { return first->type == tc_char ? tc_cell : first->type; }

void extract_between_positions(const between_args& a, const V& first, Outs& out)
{
    // One range per text, so the result has the shape of the input. A text without a range leaves
    // its element as constructed.
    matrix<std::string> result(internal::getTextDimVec(first));
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        std::size_t from = 0, to = 0;
        if (resolve_between(a, i, from, to))
            result[static_cast<long>(i)] = a.texts[i].substr(from, to - from);
    }
    internal::StringMatrix2ZoObj(result, result_kind(first), out[0]);
}

// Matches as the standard library's regex iterator yields them, '.' stopping
// at line feeds and carriage returns; every text must hold as many as the first.
void extract_between_texts(const between_args& a, const V& first, Outs& out)
{
    const std::size_t count = a.texts.size();
    // With no texts at all the loop is skipped and this default matrix is what gets written.
    matrix<std::string> result;
    long per_text = 0;
    regex_cache cache;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string pattern = between_pattern(bound_text(a.start_texts, i), bound_text(a.end_texts, i), "[^\\n\\r]");
        const std::vector<iterator_match> found = regexp_iterate(a.texts[i], cache.get(pattern, 0, true));
        const long n = static_cast<long>(found.size());
        // The first text fixes the number of matches and thereby the shape. A single text with 2
        // matches gives 2-by-1; 2-by-1 texts with 3 matches each give 2-by-1-by-3.
        if (i == 0) {
            per_text = n;
            dim_vec dims{n, 1};
            if (count > 1) {
                dims = internal::getTextDimVec(first);
                dims.push_back(n);
            }
            result = matrix<std::string>(dims);
        } else if (n != per_text) {
            // The matrix was sized from the first text, so the index below holds only while the
            // counts agree. The reported element number starts at 1.
            frame::user_error(substring_count_differs, static_cast<int>(i + 1), static_cast<int>(n), static_cast<int>(per_text));
        }
        for (long k = 0; k < n; ++k) {
            const iterator_match& m = found[static_cast<std::size_t>(k)];
            // The match number runs along the last dimension, which varies slowest in storage.
            // With 2 texts, the third match of the second text goes to 1 + 2 * 2 = 5.
            result[static_cast<long>(i) + k * static_cast<long>(count)] =
                a.mode == between_inclusive ? m.whole : m.group1;
        }
    }
    internal::StringMatrix2ZoObj(result, result_kind(first), out[0]);
}

void builtin_extractBetween(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 5, 1, 1);
    between_args a;
    parse_between_args(in, a, 4);
    if (a.text_bounds())
        extract_between_texts(a, in[0], out);
    else
        extract_between_positions(a, in[0], out);
}

} // namespace

} // namespace zenvol
