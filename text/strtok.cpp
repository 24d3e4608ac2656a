/*
 * Takes the first token of each text and, when a second output is asked for, the rest from the
 * delimiter on. The delimiter texts are joined into one string and turned into a delimiter_set
 * once, before the loop over the texts. By that set, tokenize_text searches with a byte table or
 * by whole characters, and both ways leave byte offsets for the final substr calls. Tokens and
 * remainders are gathered in matrices of the input's text dimensions.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(strtok, R"(
strtok 取出文本的第一个标记。
    TOKEN = strtok(STR) 跳过开头的空白字符，返回直到下一个空白字符之前的文本。
    TOKEN = strtok(STR, DELIMITERS) 以 DELIMITERS 中的每个字符作为分隔字符。
    [TOKEN, REMAIN] = strtok(...) 同时返回余下的文本（从那个分隔字符开始）。
    字符串数组和元胞数组逐个文本处理，结果与 STR 的类型和文本维度相同。
    示例：
        [t, r] = strtok('  hello world')
        strtok('a,b,c', ',')
)");

namespace {

// The delimiters as a byte table (ASCII) or as whole UTF-8 characters.
struct delimiter_set {
    explicit delimiter_set(const std::string& all) : ascii(internal::isASCIIString(all))
    {
        if (ascii) {
            for (unsigned char c : all)
                table[c] = true;
        } else {
            characters = internal::StdString2Utf8Char(all);
        }
    }
    bool ascii;
    bool table[256] = {};
    std::vector<std::string> characters;
};

void tokenize_text(const std::string& text, const delimiter_set& set, std::string& token, std::string& remainder,
                   bool want_remainder)
{
    token.clear();
    remainder.clear();
    if (text.empty())
        return;
    // An end of -1 means that no delimiter follows the token; the token then runs to the end of
    // the text and the remainder stays empty.
    long start = 0, end = -1;
    if (set.ascii) {
        const long n = static_cast<long>(text.size());
        // The cast keeps bytes above 127 from becoming negative indexes. An ASCII set also works
        // on other UTF-8 text, because the bytes of multi-byte characters are above 127 and their
        // table entries stay false.
        while (start < n && set.table[static_cast<unsigned char>(text[static_cast<std::size_t>(start)])])
            ++start;
        // A text of delimiters alone has no token, and both outputs stay empty.
        if (start == n)
            return;
        end = start;
        while (end < n && !set.table[static_cast<unsigned char>(text[static_cast<std::size_t>(end)])])
            ++end;
        if (end == n)
            end = -1;
    } else {
        start = internal::find_first_utf8char_not_of(text, set.characters, 0);
        if (start < 0)
            return;
        end = internal::find_first_utf8char_of(text, set.characters, start);
    }
    if (end < 0) {
        token = text.substr(static_cast<std::size_t>(start));
        return;
    }
    // For '  hello world' and the default delimiters, start is 2 and end is 7, so the token is
    // 'hello' and the remainder is ' world' with its delimiter.
    token = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    if (want_remainder)
        remainder = text.substr(static_cast<std::size_t>(end));
}

} // namespace

void builtin_strtok(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 2);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    std::string all = " \t\n\r\f\v";
    if (in.size() == 2) {
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            frame::user_error("分割字符必须为字符串数组、字符向量或字符向量元胞数组。");
        all.clear();
        for (const std::string& d : read_texts(in[1], text_msg::not_string_array))
            all += d;
    }
    const std::vector<std::string> texts = read_texts(in[0], text_msg::input_not_string_array);
    const bool want_remainder = out.size() == 2;
    const delimiter_set set(all);
    const dim_vec dims = internal::getTextDimVec(in[0]);
    // Without a second output remainders is 0-by-0, so it must not be indexed.
    matrix<std::string> tokens(dims), remainders(want_remainder ? dims : dim_vec{0, 0});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const long k = static_cast<long>(i);
        std::string remainder;
        tokenize_text(texts[i], set, tokens[k], remainder, want_remainder);
        if (want_remainder)
            remainders[k] = std::move(remainder);
    }
    internal::StringMatrix2ZoObj(tokens, in[0]->type, out[0]);
    if (want_remainder)
        internal::StringMatrix2ZoObj(remainders, in[0]->type, out[1]);
}

} // namespace zenvol
