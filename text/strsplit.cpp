/*
 * Splits one text at a list of delimiters and returns the pieces, and on request the delimiters
 * found, as rows of texts. Arguments are gathered in strsplit_call, split_text records byte ranges
 * instead of copies, and stretch_row cuts the texts out of the source at the end. The ranges fit
 * only the text they were found in, so c.text must stay unchanged until both rows are built. There
 * is one more segment than there are matches.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol {

ZV_REGISTER(strsplit, R"(
strsplit 在分隔符处拆分一个文本。
    C = strsplit(STR) 在空白字符（空格、\f、\n、\r、\t、\v）处拆分 STR。
    C = strsplit(STR, DELIMITER) 在 DELIMITER 的每个文本处拆分；分隔符按原样匹配，
    同一位置有多个分隔符时以先列出的为准。
    C = strsplit(..., 'CollapseDelimiters', TF) 指定相邻的分隔符是否算作一个（默认为 true）。
    [C, MATCHES] = strsplit(...) 同时返回找到的分隔符。
    STR 为字符串标量时结果为字符串数组，否则为字符向量元胞数组（1 行）。
    示例：
        strsplit('a b  c')
        strsplit('a,b;c', {',', ';'})
        strsplit('a b  c', ' ', 'CollapseDelimiters', false)
)");

namespace {

constexpr const char* text_expected = "输入必须为字符向量或字符串标量。";
constexpr const char* delimiter_texts = "分隔符必须为字符向量、字符向量元胞数组或字符串数组。";

struct strsplit_call {
    std::string text;
    std::vector<std::string> delimiters{" ", "\f", "\n", "\r", "\t", "\v"};
    bool collapse = true;
};

// Reads the arguments into c and turns conversion exceptions into user errors. A second argument
// is taken as the delimiters, whatever it says, and replaces the white space defaults.
void parse_strsplit_args(const Ins& in, strsplit_call& c)
{
    try {
        c.text = in[0]->as_string();
    } catch (const std::exception&) {
        frame::user_error(text_expected);
    }
    if (in.size() > 1) {
        c.delimiters.clear();
        try {
            internal::as_string_vector(c.delimiters, in[1], true);
        } catch (const std::exception&) {
            frame::user_error(delimiter_texts);
        }
    }
    internal::NameValueParser parser;
    parser.add_logical_option("CollapseDelimiters", true);
    parser.parse(in, 2);
    c.collapse = parser.get_logical("CollapseDelimiters");
}

// A stretch of the text: first byte and length.
struct stretch {
    std::size_t at, size;
};

// The delimiters found and the stretches between them; with collapse, a
// delimiter right after the last one found joins it.
void split_text(std::string_view text, const std::vector<std::string>& delimiters, bool collapse,
                std::vector<stretch>& segments, std::vector<stretch>& matches)
{
    std::size_t p = 0;
    for_each_delimiter(text, delimiters, [&](std::size_t at, std::size_t length) {
        // For 'a b  c' and a space, hits come at 1, 3 and 4. After the hit at 3, p is 4, so the
        // hit at 4 extends that match to two bytes; without collapse it would add an empty
        // segment. A delimiter at the very start has no match to join and leaves an empty first
        // segment.
        if (collapse && !matches.empty() && at == p) {
            matches.back().size += length;
        } else {
            segments.push_back({p, at - p});
            matches.push_back({at, length});
        }
        p = at + length;
    });
    // A delimiter at the end leaves p at the text's size, which gives an empty last segment.
    segments.push_back({p, text.size() - p});
}

// A 1-by-n row of the stretches of the text (0-by-0 for none when empty_is_square).
zo_obj stretch_row(std::string_view text, const std::vector<stretch>& parts, bool strings, bool empty_is_square)
{
    const long n = static_cast<long>(parts.size());
    text_values row(strings, n == 0 && empty_is_square ? dim_vec{0, 0} : dim_vec{1, n});
    for (long k = 0; k < n; ++k)
        row.set(k, text.substr(parts[static_cast<std::size_t>(k)].at, parts[static_cast<std::size_t>(k)].size));
    return row.take();
}

} // namespace

void builtin_strsplit(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 4, 1, 2);
    strsplit_call c;
    parse_strsplit_args(in, c);
    const bool strings = in[0]->type == tc_string;

    // An empty first delimiter switches collapsing off; empty delimiters are dropped.
    if (!c.delimiters.empty() && c.delimiters[0].empty())
        c.collapse = false;
    c.delimiters.erase(std::remove(c.delimiters.begin(), c.delimiters.end(), std::string()), c.delimiters.end());

    std::vector<stretch> segments, matches;
    if (!c.text.empty() && !c.delimiters.empty()) {
        split_text(c.text, c.delimiters, c.collapse, segments, matches);
    } else {
        // An empty text or an empty delimiter list gives the whole text as the one segment, and no
        // matches.
        segments.push_back({0, c.text.size()});
    }
    frame::write_result(out, 0, stretch_row(c.text, segments, strings, false));
    if (out.size() == 2)
        frame::write_result(out, 1, stretch_row(c.text, matches, strings, true));
}

} // namespace zenvol
