/*
 * Extracts substrings from each text of an array: every occurrence of a pattern, or the one
 * character at a position. The entry function checks both arguments and the fit of their
 * dimensions, then takes the position path for a numeric second argument and the pattern path
 * otherwise. Each path fills one string matrix, which is converted at the end to the type of the
 * first argument, a char array becoming a cell array.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(extract, R"(
extract 从文本中提取子文本。
    NEWSTR = extract(STR, PAT) 对 STR 的每个文本返回 PAT 的每一处出现（重叠的也算）；
    每个文本必须含有同样多处。一个文本时结果为一列，多个文本时出现次数排在新的维上。
    NEWSTR = extract(STR, POS) 返回每个文本第 POS 个字符（从 1 开始，按字符计数）。
    STR 为字符数组时结果为字符向量元胞数组，否则与 STR 的类型相同。
    示例：
        extract('abcabc', 'bc')
        extract('hello', 2)
)");

namespace {

long count_occurrences(const std::string& text, const std::string& pattern)
{
    // An empty pattern counts once at every gap between characters and at both ends, so 'abc'
    // gives 4.
    if (pattern.empty())
        return internal::Utf8StringLength(text) + 1;
    long n = 0;
    // The search resumes one byte after the start of the last match, not after its end, so
    // overlapping matches count: 'aaa' holds 'aa' twice, at 0 and 1.
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
        ++n;
    return n;
}

// d without its trailing ones, then n unless it is 1, and never fewer than two entries.
dim_vec dims_with_match_count(dim_vec d, long n)
{
    // Dropping trailing ones puts the new dimension right after the last real one: {3,1} with 2
    // matches becomes {3,2}, and {1,1} with 2 becomes {2,1}, a column.
    while (!d.empty() && d.back() == 1)
        d.pop_back();
    if (n != 1)
        d.push_back(n);
    while (d.size() < 2)
        d.push_back(1);
    return d;
}

void extract_patterns(const std::vector<std::string>& texts, const dim_vec& d0, const V& second, const dim_vec& d1,
                      matrix<std::string>& result)
{
    const std::vector<std::string> patterns = read_texts(second, text_msg::not_string_array);
    const long count = static_cast<long>(texts.size());
    if (count == 0)
        return;
    long per_text = 0;
    for (long i = 0; i < count; ++i) {
        const std::string& p = patterns[static_cast<std::size_t>(partner_index(d0, d1, i))];
        const long n = count_occurrences(texts[static_cast<std::size_t>(i)], p);
        // The first text fixes the match count and with it the size of result, so every later text
        // has to agree before it writes.
        if (i == 0) {
            per_text = n;
            result = matrix<std::string>(dims_with_match_count(d0, n));
        } else if (n != per_text) {
            frame::user_error("文本的第 %1$d 个元素包含 %2$d 个 子字符串，而前面的元素具有 %3$d 个。"
                              "所有元素都必须包含相同数目的子字符串。",
                              static_cast<int>(i + 1), static_cast<int>(n), static_cast<int>(per_text));
        }
        // A match equals its pattern, so p itself is stored. Matches run along the last dimension:
        // with 2 texts, the second match of the second text goes to 1 + 1 * 2 = 3.
        for (long k = 0; k < n; ++k)
            result[i + k * count] = p;
    }
}

void extract_positions(const std::vector<std::string>& texts, const dim_vec& d0, const V& second, const dim_vec& d1,
                       matrix<std::string>& result)
{
    const W positions = read_positions(second);
    const auto& pos = positions->get<matrix<int32>>();
    result = matrix<std::string>(d0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        const long chars = char_count(t);
        const long o = pos[partner_index(d0, d1, static_cast<long>(i))];
        if (o < 1)
            frame::user_error(text_msg::position_not_positive);
        if (o > chars)
            frame::user_error(text_msg::position_past_end, static_cast<int>(i + 1));
        // o counts characters from 1, while substr needs bytes; o - 1 characters are skipped, then
        // the full width of the next one is taken so a multibyte character is not split.
        const long b = char_offset(t, chars, o - 1);
        const std::size_t at = static_cast<std::size_t>(b);
        result[static_cast<long>(i)] = t.substr(at, char_bytes_at(t, at));
    }
}

} // namespace

void builtin_extract(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    const dim_vec d0 = internal::getTextDimVec(in[0]);
    const dim_vec d1 = internal::getTextDimVec(in[1]);
    if (!internal::check_dim_compatibility(d0, d1))
        frame::user_error(text_msg::bound_dims);
    const std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    matrix<std::string> result;
    if (is_real_number_code(in[1]->type)) {
        extract_positions(texts, d0, in[1], d1, result);
    } else {
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            frame::user_error(text_msg::bound_kind);
        extract_patterns(texts, d0, in[1], d1, result);
    }
    internal::StringMatrix2ZoObj(result, in[0]->type == tc_char ? tc_cell : in[0]->type, out[0]);
}

} // namespace zenvol
