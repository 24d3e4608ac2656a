#include <algorithm>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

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

// Each delimiter's next occurrence is kept and sought again only once the
// position has passed it, so a long text is read about once per delimiter.
void split_text(const std::string& text, const std::vector<std::string>& delimiters, bool collapse,
                std::vector<std::string>& segments, std::vector<std::string>& matches)
{
    const std::size_t none = std::string::npos;
    std::vector<std::size_t> next(delimiters.size(), 0);
    std::vector<bool> sought(delimiters.size(), false);
    std::size_t p = 0;
    for (;;) {
        std::size_t at = none, which = 0;
        for (std::size_t d = 0; d < delimiters.size(); ++d) {
            if (!sought[d] || (next[d] != none && next[d] < p)) {
                next[d] = text.find(delimiters[d], p);
                sought[d] = true;
            }
            if (next[d] < at) {
                at = next[d];
                which = d;
            }
        }
        if (at == none)
            break;
        const std::string& delimiter = delimiters[which];
        if (collapse && p > 0 && at == p) {
            matches.back() += delimiter;
        } else {
            segments.push_back(text.substr(p, at - p));
            matches.push_back(delimiter);
        }
        p = at + delimiter.size();
    }
    segments.push_back(text.substr(p));
}

} // namespace

void builtin_strsplit(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 4, 1, 2);
    strsplit_call c;
    parse_strsplit_args(in, c);
    const int kind = in[0]->type == tc_string ? tc_string : tc_cell;

    // An empty first delimiter switches collapsing off; empty delimiters are dropped.
    if (!c.delimiters.empty() && c.delimiters[0].empty())
        c.collapse = false;
    c.delimiters.erase(std::remove(c.delimiters.begin(), c.delimiters.end(), std::string()), c.delimiters.end());

    std::vector<std::string> segments, matches;
    if (!c.text.empty() && !c.delimiters.empty()) {
        split_text(c.text, c.delimiters, c.collapse, segments, matches);
    } else {
        segments.push_back(c.text);
    }
    const long n = static_cast<long>(segments.size());
    internal::StdStringVec2ZoObj(std::move(segments), kind, out[0], dim_vec{1, n});
    if (out.size() == 2) {
        const long m = static_cast<long>(matches.size());
        internal::StdStringVec2ZoObj(std::move(matches), kind, out[1], m ? dim_vec{1, m} : dim_vec{0, 0});
    }
}

} // namespace zenvol
