/*
 * Erases or replaces substrings in each text, scanning from left to right without overlaps and
 * without searching the new text again. Both builtins validate their arguments, build one
 * occurrence_finder for the search texts, and hand write_changed_texts a function that maps one
 * text to its result. That function returns a view of the original when nothing matches and
 * otherwise builds the result in a buffer. For replace, an empty old text adds a second pass that
 * inserts its new text between characters, guided by marks left by the first pass.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// Both are declared before the unnamed namespace because the table there needs their addresses.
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

// Finds the earliest occurrence of any of the texts at or after an offset.
// One ASCII text is found by a linear byte search of the text in place, which
// lands where the host's walk over the characters of a well-formed text does;
// otherwise the host walks a copy of the text.
class occurrence_finder {
public:
    // Keeps a reference to the list and decides on the search method once. The list must therefore
    // outlive the finder and be in its final state before the finder is built.
    explicit occurrence_finder(const std::vector<std::string>& texts)
        : texts_(texts), plain_(texts.size() == 1 && internal::isASCIIString(texts[0]))
    {
    }

    // work(find) with find(from, which) -> offset or -1.
    template <class Work> std::string_view with_text(std::string_view text, Work work) const
    {
        if (plain_) {
            return work([&](long from, long& which) {
                which = 0;
                const std::size_t at = find_bytes(text, texts_[0], static_cast<std::size_t>(from));
                return at == std::string_view::npos ? -1L : static_cast<long>(at);
            });
        }
        // The copy lives until work returns. Its offsets fit the original text as well, so work
        // should cut its views from the original and not from this copy.
        const std::string owned(text);
        return work([&](long from, long& which) { return internal::find_first_utf8char_of(owned, texts_, from, which); });
    }

    const std::string& text(long which) const { return texts_[static_cast<std::size_t>(which)]; }

private:
    const std::vector<std::string>& texts_;
    bool plain_;
};

// The text without any occurrence: the text itself when it has none, else
// built in out.
std::string_view erase_all_occurrences(std::string_view text, const occurrence_finder& matches, std::string& out)
{
    return matches.with_text(text, [&](auto find) -> std::string_view {
        long which = 0;
        long at = find(0, which);
        // Without a match the original view is returned and out is left untouched.
        if (at < 0)
            return text;
        out.clear();
        long from = 0;
        // Each round copies the gap before a match and jumps behind the match. Erasing "ab" from
        // "aabb" leaves "ab", as the joined text is not searched again. A match must not be empty,
        // or from would stand still and the loop would never end.
        do {
            out.append(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(at - from)));
            from = at + static_cast<long>(matches.text(which).size());
        } while ((at = find(from, which)) >= 0);
        out.append(text.substr(static_cast<std::size_t>(from)));
        return out;
    });
}

// The sizes are taken by value because they are padded here. A product of 0 also passes, so the
// caller has to deal with an empty list of new texts itself.
bool replace_sizes_compatible(dim_vec olds, dim_vec news)
{
    long product = 1;
    for (long d : news)
        product *= d;
    if (news.empty() || product <= 1)
        return true;
    // Trailing ones make sizes of different rank comparable: 2-by-1 equals 2-by-1-by-1, while
    // 1-by-2 and 2-by-1 still differ.
    while (olds.size() < news.size())
        olds.push_back(1);
    while (news.size() < olds.size())
        news.push_back(1);
    return olds == news;
}

// One pass: the text with every occurrence replaced (the text itself when it
// has none, else built in out); marks (when asked) get one entry per byte of
// the result, set on the bytes of inserted new text.
std::string_view replace_all_occurrences(std::string_view text, const occurrence_finder& olds,
                                         const std::vector<std::string>& news, std::vector<unsigned char>* marks,
                                         std::string& out)
{
    return olds.with_text(text, [&](auto find) -> std::string_view {
        if (marks)
            marks->clear();
        long which = 0;
        long at = find(0, which);
        if (at < 0) {
            // Even an unchanged text needs one mark per byte, since insert_empty_match_text
            // indexes the marks by text position.
            if (marks)
                marks->resize(text.size(), 0);
            return text;
        }
        out.clear();
        long from = 0;
        const long size = static_cast<long>(text.size());
        do {
            // A single new text serves all old ones; otherwise the two lists are matched by index.
            const std::string& fresh = news[news.size() == 1 ? 0 : static_cast<std::size_t>(which)];
            out.append(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(at - from)));
            // resize fills just the entries it adds, so earlier marks survive. Replacing "b" by
            // "XY" in "abc" gives "aXYc" with marks 0, 1, 1, 0. An empty new text leaves no mark
            // at all.
            if (marks)
                marks->resize(out.size(), 0);
            out += fresh;
            if (marks)
                marks->resize(out.size(), 1);
            from = at + static_cast<long>(olds.text(which).size());
        } while (from <= size && (at = find(from, which)) >= 0);
        // The cap keeps substr from throwing should from lie beyond the end.
        out.append(text.substr(static_cast<std::size_t>(std::min(from, size))));
        if (marks)
            marks->resize(out.size(), 0);
        return out;
    });
}

// E at every character boundary whose neighbouring bytes are unmarked.
void insert_empty_match_text(std::string_view text, const std::string& e, const std::vector<unsigned char>& marks,
                             std::string& result)
{
    const long n = static_cast<long>(text.size());
    result.clear();
    // A text whose content was entirely removed still receives one copy.
    if (n == 0) {
        result = e;
        return;
    }
    // The upper bound: one copy before each byte and one at the end.
    result.reserve(text.size() + e.size() * (text.size() + 1));
    long at = 0;
    while (at < n) {
        // With "-" as E, "abc" becomes "-a-b-c-". If "b" was first replaced by "X", the marks 0,
        // 1, 0 block both sides of it and the result is "-aXc-".
        if ((at == 0 || !marks[static_cast<std::size_t>(at - 1)]) && !marks[static_cast<std::size_t>(at)])
            result += e;
        // Advancing by whole characters keeps E from splitting a multibyte one.
        const int step = internal::utf8_char_bytes(text.data() + at, n - at);
        result.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(step)));
        at += step;
    }
    if (!marks[static_cast<std::size_t>(n - 1)])
        result += e;
}

} // namespace

void builtin_erase(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error("要删除的文本必须为字符串数组、字符向量或字符向量元胞数组。");
    const text_views texts(in[0], text_msg::not_string_array);
    std::vector<std::string> matches;
    // Empty texts are dropped because erase_all_occurrences could not advance past an empty match.
    for (std::string& m : read_texts(in[1], text_msg::not_string_array))
        if (!m.empty())
            matches.push_back(std::move(m));
    const occurrence_finder finder(matches);
    write_changed_texts(in[0], texts, out, [&](long, std::string_view t, std::string& scratch) {
        return t.empty() || matches.empty() ? t : erase_all_occurrences(t, finder, scratch);
    });
}

void builtin_replace(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, 1, 1);
    check_replacement_args(in);
    if (!replace_sizes_compatible(internal::getTextDimVec(in[1]), internal::getTextDimVec(in[2])))
        frame::user_error(replace_sizes);
    const text_views texts(in[0], text_msg::not_string_array);
    std::vector<std::string> olds = read_texts(in[1], text_msg::not_string_array);
    std::vector<std::string> news = read_texts(in[2], text_msg::not_string_array);
    // Tested before the new texts, so two empty lists return the input instead of raising an
    // error.
    if (olds.empty()) {
        frame::write_result(out, 0, *in[0]);
        return;
    }
    // Old texts with nothing to put in their place.
    if (news.empty())
        frame::user_error(replace_sizes);
    bool has_empty = false;
    std::string empty_new;
    // The first empty old text ends the list. From {'a', '', 'b'} and {'1', '-', '3'} there remain
    // 'a' with '1', and '-' as the text to insert.
    for (std::size_t k = 0; k < olds.size(); ++k) {
        if (!olds[k].empty())
            continue;
        has_empty = true;
        // Copied before news is shortened, which would destroy this element.
        empty_new = news[news.size() > 1 ? k : 0];
        olds.resize(k);
        if (news.size() > 1)
            news.resize(k);
        break;
    }
    // Built only now, after olds has been cut to its final length.
    const occurrence_finder finder(olds);
    write_changed_texts(in[0], texts, out, [&](long, std::string_view t, std::string& scratch) -> std::string_view {
        if (!has_empty)
            return t.empty() || olds.empty() ? t : replace_all_occurrences(t, finder, news, nullptr, scratch);
        if (t.empty())
            return empty_new;
        // These zeros are used as they are when no other old text remains; otherwise the replacing
        // pass resizes them to fit its result.
        std::vector<unsigned char> marks(t.size(), 0);
        // Separate from scratch because once may point into it while insert_empty_match_text
        // writes to scratch.
        std::string replaced;
        const std::string_view once =
            olds.empty() ? t : replace_all_occurrences(t, finder, news, &marks, replaced);
        insert_empty_match_text(once, empty_new, marks, scratch);
        return scratch;
    });
}

} // namespace zenvol
