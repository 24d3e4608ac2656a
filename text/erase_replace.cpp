#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

void builtin_erase(Ins& in, Outs& out);
void builtin_replace(Ins& in, Outs& out);

namespace {

constexpr const char* help_erase = R"(
erase 删除文本中的子文本。
    NEWSTR = erase(STR, MATCH) 从 STR 的每个文本中删除 MATCH 中任意一个文本的每一处出现。
    从左到右查找，每次取最早出现的一处；删除的各处互不重叠。结果与 STR 的类型相同。
    示例：
        erase('hello world', 'o')
        erase('hello world', {'l', 'o'})
)";

constexpr const char* help_replace = R"(
replace 替换文本中的子文本。
    NEWSTR = replace(STR, OLD, NEW) 把 STR 每个文本中 OLD 的每一处出现替换为 NEW。
    OLD 有多个文本时，NEW 为一个文本或与 OLD 大小相同（逐一对应）。
    OLD 中的空文本表示在每个字符的前后插入对应的 NEW（替换过的位置除外）。
    示例：
        replace('hello world', 'o', '0')
        replace('abc', {'a', 'b'}, {'1', '2'})
        replace('abc', '', '-')
)";


const frame::family_registration erase_replace_family{
    {"erase", &builtin_erase, help_erase},
    {"replace", &builtin_replace, help_replace},
};

constexpr const char* replace_sizes = "替换文本必须为标量，或者与匹配文本具有相同的大小。";

// The earliest occurrence of any of the texts at or after from; a single
// text is found by a plain byte search, which lands on the same character
// boundary as the host's scan of a well-formed text.
long next_occurrence(const std::string& text, const std::vector<std::string>& texts, long from, long& which)
{
    if (texts.size() == 1 && internal::isASCIIString(texts[0])) {
        which = 0;
        const std::size_t at = text.find(texts[0], static_cast<std::size_t>(from));
        return at == std::string::npos ? -1 : static_cast<long>(at);
    }
    return internal::find_first_utf8char_of(text, texts, from, which);
}

std::string erase_all_occurrences(const std::string& text, const std::vector<std::string>& matches)
{
    if (text.empty() || matches.empty())
        return text;
    std::string result;
    long from = 0, which = 0;
    for (;;) {
        const long at = next_occurrence(text, matches, from, which);
        if (at < 0)
            break;
        result.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(at - from));
        from = at + static_cast<long>(matches[static_cast<std::size_t>(which)].size());
    }
    result.append(text, static_cast<std::size_t>(from), std::string::npos);
    return result;
}

bool replace_sizes_compatible(dim_vec olds, dim_vec news)
{
    long product = 1;
    for (long d : news)
        product *= d;
    if (news.empty() || product <= 1)
        return true;
    while (olds.size() < news.size())
        olds.push_back(1);
    while (news.size() < olds.size())
        news.push_back(1);
    return olds == news;
}

// One pass: the text with every occurrence replaced, and a mark per byte of
// the result that is set on the bytes of inserted new text.
void replace_all_occurrences(std::string& text, const std::vector<std::string>& olds,
                             const std::vector<std::string>& news, std::vector<unsigned char>& marks)
{
    marks.assign(text.size(), 0);
    if (text.empty() || olds.empty())
        return;
    std::string result;
    long from = 0, which = 0;
    const long size = static_cast<long>(text.size());
    while (from <= size) {
        const long at = next_occurrence(text, olds, from, which);
        if (at < 0)
            break;
        const std::string& fresh = news[news.size() == 1 ? 0 : static_cast<std::size_t>(which)];
        result.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(at - from));
        marks.resize(result.size(), 0);
        result += fresh;
        marks.resize(result.size(), 1);
        from = at + static_cast<long>(olds[static_cast<std::size_t>(which)].size());
    }
    if (from == 0)
        return;
    result.append(text, static_cast<std::size_t>(std::min(from, size)), std::string::npos);
    marks.resize(result.size(), 0);
    text = std::move(result);
}

// E at every character boundary whose neighbouring bytes are unmarked.
void insert_empty_match_text(std::string& text, const std::string& e, const std::vector<unsigned char>& marks)
{
    const long n = static_cast<long>(text.size());
    std::string result;
    result.reserve(text.size() + e.size() * (text.size() + 1));
    long at = 0;
    while (at < n) {
        if ((at == 0 || !marks[static_cast<std::size_t>(at - 1)]) && !marks[static_cast<std::size_t>(at)])
            result += e;
        const int step = internal::utf8_char_bytes(text.data() + at, n - at);
        result.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(step));
        at += step;
    }
    if (!marks[static_cast<std::size_t>(n - 1)])
        result += e;
    text = std::move(result);
}

} // namespace

void builtin_erase(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error("要删除的文本必须为字符串数组、字符向量或字符向量元胞数组。");
    std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    std::vector<std::string> matches;
    for (std::string& m : read_texts(in[1], text_msg::not_string_array))
        if (!m.empty())
            matches.push_back(std::move(m));
    for (std::string& t : texts)
        t = erase_all_occurrences(t, matches);
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], internal::getTextDimVec(in[0]));
}

void builtin_replace(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, 1, 1);
    check_replacement_args(in);
    if (!replace_sizes_compatible(internal::getTextDimVec(in[1]), internal::getTextDimVec(in[2])))
        frame::user_error(replace_sizes);
    std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    std::vector<std::string> olds = read_texts(in[1], text_msg::not_string_array);
    std::vector<std::string> news = read_texts(in[2], text_msg::not_string_array);
    if (olds.empty()) {
        frame::write_result(out, 0, *in[0]);
        return;
    }
    // Old texts with nothing to put in their place.
    if (news.empty())
        frame::user_error(replace_sizes);
    bool has_empty = false;
    std::string empty_new;
    for (std::size_t k = 0; k < olds.size(); ++k) {
        if (!olds[k].empty())
            continue;
        has_empty = true;
        empty_new = news[news.size() > 1 ? k : 0];
        olds.resize(k);
        if (news.size() > 1)
            news.resize(k);
        break;
    }
    std::vector<unsigned char> marks;
    for (std::string& t : texts) {
        replace_all_occurrences(t, olds, news, marks);
        if (!has_empty)
            continue;
        if (t.empty())
            t = empty_new;
        else
            insert_empty_match_text(t, empty_new, marks);
    }
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], internal::getTextDimVec(in[0]));
}

} // namespace zenvol
