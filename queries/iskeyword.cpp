/*
 * Answers whether a text is a reserved word, or hands out the whole list when called without
 * input. Both paths read one fixed set that is built on first use and kept for the rest of the
 * run. Input that is not a single text is no error; it answers false.
 */
#include <set>

#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(iskeyword, R"(
iskeyword 确定输入是否为 泽沃诺思 关键字。
    tf = iskeyword(txt) 当字符向量或字符串标量 txt 为语言的关键字时返回
        逻辑值 1 (true)，否则返回 0 (false)。关键字不能用作变量名。
    iskeyword 不带输入时返回所有关键字的列表。
)");

using keyword_set = std::set<std::string>;

const keyword_set& keywords();
W keyword_list(const keyword_set& words);
bool keyword_text(const zo_obj& a, std::string& text);

void builtin_iskeyword(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, 1, 0, 1);
    const keyword_set& words = keywords();
    if (in.empty()) {
        // Built on the first call without input and shared from then on, so a change made in place
        // would show up in later calls.
        static const W list = keyword_list(words);
        out[0] = list; // every call hands out the same value
        return;
    }
    // Stands as the answer when keyword_text finds no single text in the input.
    frame::write_result(out, 0, zo_obj(false));
    std::string text;
    if (keyword_text(*in[0], text))
        frame::write_result(out, 0, zo_obj(words.count(text) != 0));
}

const keyword_set& keywords()
{
    static const keyword_set words{"break",  "case",      "catch",      "classdef", "continue", "else",
                                   "elseif", "end",       "for",        "function", "global",   "if",
                                   "otherwise", "persistent", "return", "switch",   "try",      "while"};
    return words;
}

// An 18-by-1 cell of the keywords as char rows, in the set's order.
W keyword_list(const keyword_set& words)
{
    auto* cell = new cell_array(static_cast<long>(words.size()), 1);
    W list = std::make_shared<zo_obj>(tc_cell, cell);
    long k = 0;
    for (const std::string& w : words)
        (*cell)[k++] = std::make_shared<zo_obj>(w.c_str(), tc_char);
    return list;
}

// The text of a char row, string scalar or one-element cell of a char vector.
bool keyword_text(const zo_obj& a, std::string& text)
{
    switch (a.type) {
    case tc_char: {
        const payload_base& p = *a.base();
        // An empty char array passes whatever its shape; otherwise the text must be a single row,
        // so a 2-by-3 char array is refused.
        if (!p.is_empty() && !(p.ndims() == 2 && p.rows() == 1))
            return false;
        text = a.as_string();
        return true;
    }
    case tc_string:
        if (!a.base()->is_scalar())
            return false;
        text = a.as_string();
        return true;
    default:
        if (!a.is_cell_of_char_vector() || a.base()->numel() != 1)
            return false;
        text = a.get<cell_array>()[0]->as_string();
        return true;
    }
}

} // namespace
} // namespace zenvol
