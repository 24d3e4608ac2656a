#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "text/text.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol {

ZV_REGISTER(split, R"(
split 在空白或分隔符处拆分文本。
    NEWSTR = split(STR) 在空白处拆分 STR 的每个文本，连续的空白算作一个分隔符。
    NEWSTR = split(STR, DELIMITER) 在 DELIMITER 的每个文本处拆分；DELIMITER 按原样匹配，
    多个分隔符时在同一位置以先列出的为准，两个相邻的分隔符之间得到空文本。
    [NEWSTR, MATCHES] = split(...) 同时返回找到的分隔符。
    一个文本的各段排成一列；多个文本时各文本的段数必须相同，各段沿新的一维排列。
    STR 为字符串数组时结果为字符串数组，否则为字符向量元胞数组。
    示例：
        split('a b  c')
        split('a,b,,c', ',')
        [p, d] = split('a-b_c', {'-', '_'})
)");

namespace {

constexpr const char* delimiter_text = "分隔符必须为文本或模式数组。";
constexpr const char* fields_differ =
    "文本的第 %1$d 个元素包含 %2$d 个匹配，而前面的元素具有 %3$d 个。所有元素都必须包含相同数目的匹配。";
constexpr const char* delimiters_differ =
    "文本的第 %1$d 个元素包含 %2$d 个分隔符，而前面的元素具有 %3$d 个。所有元素都必须包含相同数目的分隔符。";

// Delimiters are literal texts: every metacharacter escaped, alternatives in the given order.
std::string delimiter_pattern(const std::vector<std::string>& delimiters)
{
    std::string pattern;
    for (const std::string& d : delimiters) {
        if (!pattern.empty())
            pattern += '|';
        pattern += escape_regex_chars(d);
    }
    return pattern;
}

// The values of one result of regexp for one text: string array elements or cell elements.
long value_count(const zo_obj& r) { return r.payload ? r.base()->numel() : 0; }

zo_obj empty_column(bool strings)
{
    return strings ? zo_obj(tc_string, std::make_shared<matrix<std::string>>(dim_vec{0, 1}))
                   : zo_obj(tc_cell, std::make_shared<cell_array>(dim_vec{0, 1}));
}

// Copies value j of the result r of one text into element k of the output.
void put_value(const zo_obj& r, long j, zo_obj& result, long k, bool strings)
{
    if (strings)
        result.get<matrix<std::string>>()[k] = r.get<matrix<std::string>>()[j];
    else
        result.get<cell_array>()[k] = r.get<cell_array>()[j];
}

// Fields (or delimiters found) of every text as columns of the subject's kind.
zo_obj split_result(zo_obj& r, std::size_t texts, bool strings, bool fields)
{
    const int kind = strings ? tc_string : tc_cell;
    if (texts == 0)
        return strings ? zo_obj(tc_string, std::make_shared<matrix<std::string>>(r.base()->dims())) : empty_column(false);
    if (texts == 1) {
        // A failed match gives empty values, not always of the subject's kind.
        if (r.type != kind || value_count(r) == 0)
            return empty_column(strings);
        // r is this call's own value: reshaped where it lies.
        const dim_vec column{value_count(r), 1};
        if (strings)
            r.get<matrix<std::string>>().reshape(column);
        else
            r.get<cell_array>().reshape(column);
        return std::move(r);
    }
    // A failed match leaves an empty value of either kind.
    if (r.type != tc_cell || r.get<cell_array>().numel() == 0)
        return empty_column(strings);
    const cell_array& per_text = r.get<cell_array>();
    const long t = per_text.numel();
    const long c = value_count(*per_text[0]);
    for (long i = 1; i < t; ++i) {
        const long n = value_count(*per_text[i]);
        if (n != c)
            frame::user_error(fields ? fields_differ : delimiters_differ, static_cast<int>(i + 1), static_cast<int>(n),
                              static_cast<int>(c));
    }
    dim_vec dims = per_text.dims();
    if (dims.back() == 1)
        dims.back() = c;
    else
        dims.push_back(c);
    zo_obj result = strings ? zo_obj(tc_string, std::make_shared<matrix<std::string>>(dims))
                            : zo_obj(tc_cell, std::make_shared<cell_array>(dims));
    if (result.base()->numel() == 0)
        return result;
    for (long i = 0; i < t; ++i) {
        const zo_obj& one = *per_text[i];
        if (one.type != kind)
            return empty_column(strings);
        for (long j = 0; j < c; ++j)
            put_value(one, j, result, i + j * t, strings);
    }
    return result;
}

// ---- delimiters found by the byte search ------------------------------------

// Where the matcher reads bytes (texts of ASCII alone), literal delimiters
// and the default blanks are found by the byte search: the pattern of
// escaped alternatives finds the same places, and a million fields cost a
// million searches of a byte instead of a million match attempts. Empty
// delimiters never match (empty matches are refused) and are left out; a
// delimiter that holds a byte 0 ends the matcher's pattern there, so such
// calls, and texts of other bytes, go to the matcher.
class delimiter_search {
public:
    // Literal delimiters, or the blanks when there is no list.
    explicit delimiter_search(const std::vector<std::string>* literals) : blanks_(literals == nullptr)
    {
        if (literals)
            for (const std::string& d : *literals)
                if (!d.empty())
                    literals_.push_back(d);
    }
    // Whether these texts and delimiters are searched here.
    bool serves(const text_views& texts) const
    {
        for (const std::string& d : literals_)
            if (std::memchr(d.data(), 0, d.size()))
                return false;
        for (long i = 0; i < texts.size(); ++i)
            if (!ascii_only(texts[i]))
                return false;
        return true;
    }
    // found(at, size) for each delimiter in the text, left to right.
    template <class Found> void each(std::string_view text, Found found) const
    {
        if (blanks_) {
            // \s* refusing an empty match: each run of blanks, whole.
            const std::size_t n = text.size();
            for (std::size_t p = 0; p < n;) {
                if (!is_blank(text[p])) {
                    ++p;
                    continue;
                }
                std::size_t q = p + 1;
                while (q < n && is_blank(text[q]))
                    ++q;
                found(p, q - p);
                p = q;
            }
        } else if (!literals_.empty()) {
            for_each_delimiter(text, literals_, found);
        }
    }
    long count(std::string_view text) const
    {
        long c = 0;
        each(text, [&](std::size_t, std::size_t) { ++c; });
        return c;
    }

private:
    // The matcher's \s for bytes: tab, line feed, vertical tab, form feed, carriage return, space.
    static bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    bool blanks_;
    std::vector<std::string> literals_;
};

// A string array, a char row, or a cell of char rows: texts read in place, one per element.
bool texts_in_place(const zo_obj& value)
{
    if (value.type == tc_string)
        return true;
    if (value.type == tc_char)
        return value.base()->rows() == 1;
    if (value.type != tc_cell)
        return false;
    for (const W& e : value.get<cell_array>())
        if (!e || e->type != tc_char || e->base()->ndims() != 2 || e->base()->rows() > 1)
            return false;
    return true;
}

// The dimensions of the fields or delimiters of several texts: the texts'
// dimensions with a further one of c (the last one, when it is 1).
dim_vec stacked_dims(dim_vec dims, long c)
{
    if (dims.back() == 1)
        dims.back() = c;
    else
        dims.push_back(c);
    return dims;
}

// Both results of split from the byte search: piece j of text i at i + j * t
// (a column for one text). The counts of every text must agree.
void split_by_search(const V& value, const text_views& texts, const delimiter_search& search, Outs& out)
{
    const bool strings = value->type == tc_string;
    const long t = texts.size();
    const bool delimiters_asked = out.size() == 2;
    const long c = search.count(texts[0]);
    for (long i = 1; i < t; ++i) {
        const long n = search.count(texts[i]);
        if (n != c) {
            if (delimiters_asked)
                frame::user_error(delimiters_differ, static_cast<int>(i + 1), static_cast<int>(n), static_cast<int>(c));
            frame::user_error(fields_differ, static_cast<int>(i + 1), static_cast<int>(n + 1), static_cast<int>(c + 1));
        }
    }
    const dim_vec per_text = t == 1 ? dim_vec{1, 1} : internal::getTextDimVec(value);
    text_values fields(strings, t == 1 ? dim_vec{c + 1, 1} : stacked_dims(per_text, c + 1));
    const dim_vec found_dims = t == 1 ? dim_vec{c, 1} : stacked_dims(per_text, c);
    std::optional<text_values> found;
    if (delimiters_asked)
        found.emplace(strings, found_dims);
    // Char rows end at their first byte 0, as the matcher's pieces do; a
    // text without one is not searched piece by piece.
    bool cut = false;
    auto piece = [&](std::string_view text) {
        // An empty text may have no address for memchr to read.
        if (!cut || text.empty())
            return text;
        const void* nul = std::memchr(text.data(), 0, text.size());
        return nul ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())) : text;
    };
    for (long i = 0; i < t; ++i) {
        const std::string_view text = texts[i];
        cut = !strings && !text.empty() && std::memchr(text.data(), 0, text.size());
        std::size_t from = 0;
        long j = 0;
        search.each(text, [&](std::size_t at, std::size_t size) {
            fields.set(i + j * t, piece(text.substr(from, at - from)));
            if (found)
                found->set(i + j * t, piece(text.substr(at, size)));
            from = at + size;
            ++j;
        });
        fields.set(i + c * t, piece(text.substr(from)));
    }
    if (found)
        frame::write_result(out, 1, found->take());
    frame::write_result(out, 0, fields.take());
}

} // namespace

void builtin_split(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 2);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_argument_text);
    std::string pattern = "\\s*";
    std::vector<std::string> delimiters;
    if (in.size() > 1) {
        try {
            internal::as_string_vector(delimiters, in[1], true);
        } catch (const std::exception&) {
            frame::user_error(delimiter_text);
        }
        pattern = delimiter_pattern(delimiters);
    }
    if (texts_in_place(*in[0])) {
        const text_views views(in[0], text_msg::regex_subject_text);
        const delimiter_search search(in.size() > 1 ? &delimiters : nullptr);
        if (views.size() > 0 && search.serves(views)) {
            split_by_search(in[0], views, search, out);
            return;
        }
    }
    const std::size_t texts = internal::as_string_vector(in[0], true).size();

    // regexp's defaults apply: case-sensitive, every match, no empty matches.
    Ins call{in[0], std::make_shared<zo_obj>(pattern), std::make_shared<zo_obj>(std::string("split"))};
    if (out.size() == 2)
        call.push_back(std::make_shared<zo_obj>(std::string("match")));
    Outs results = frame::fresh_slots(out.size());
    builtin_regexp(call, results);

    const bool strings = in[0]->type == tc_string;
    if (out.size() == 2)
        frame::write_result(out, 1, split_result(*results[1], texts, strings, false));
    frame::write_result(out, 0, split_result(*results[0], texts, strings, true));
}

} // namespace zenvol
