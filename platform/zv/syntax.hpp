#pragma once
// The syntax tree of a zv program and its parser.
//
// zv has no arithmetic: '+' and '-' only sign the number right after them
// (-2, -Inf, +0.5) and join a complex literal written without blanks
// (1-2i, -0.5+3e2i). Inside [ ] and { } blanks separate elements, so
// [1 -2] has two elements, [1-2i] one, and [1 - 2] is a syntax error.
#include <memory>
#include <string>
#include <vector>

namespace zv::syntax {

struct node;
using node_ptr = std::shared_ptr<const node>;

enum class kind {
    number,    // real literal: re, text (as written, sign included)
    complex,   // complex literal: re, im
    chars,     // 'text': text
    string,    // "text": text
    matrix,    // [ ... ]: rows
    cell,      // { ... }: rows
    name,      // identifier (also builtin::name): text
    colon,     // ':' as a whole subscript or argument
    end,       // 'end' inside a subscript
    handle,    // @name: text = name
    anonymous, // @(x) body: text = the whole "@(x) body"
    paren,     // base(args): a call or a parenthesis subscript
    brace,     // base{args}
    field,     // base.name (text) or base.(expr) (args[0])
};

struct node {
    explicit node(kind what) : k(what) {}
    kind k;
    std::size_t pos = 0; // offset in the program text
    std::string text;
    double re = 0, im = 0;
    std::vector<std::vector<node_ptr>> rows;
    node_ptr base;
    std::vector<node_ptr> args;
};

struct statement {
    enum class form { expression, assign, multi_assign };
    form f = form::expression;
    node_ptr lhs;                     // assign: a name, or a paren/brace/field chain on a name
    std::vector<std::string> targets; // multi_assign: names, "" for ~
    node_ptr rhs;                     // the expression (also for form::expression)
    bool silent = false;              // ended with ';'
    std::size_t pos = 0;
};

// Parses the whole program; throws std::invalid_argument with a message that
// names the line and column of the fault.
std::vector<statement> parse(const std::string& program);

} // namespace zv::syntax
