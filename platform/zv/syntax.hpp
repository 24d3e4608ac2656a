#pragma once
// The syntax tree of a zv program and its parser.
//
// Operators, loosest first: ':' (ranges a:b and a:s:b), binary + -, then
// * / .* ./, then unary - +, then ^ .^ (left-associative, binding tighter
// than a unary sign on its left: -2^2 is -4; a sign on its right belongs to
// the exponent: 2^-1). A sign right before a number is part of the literal
// (-2, -Inf), and a complex literal is written without blanks (1-2i,
// -0.5+3e2i). Inside [ ] and { } blanks separate elements: a '+' or '-'
// with a blank before and none after starts a new element ([1 -2] has two
// elements, [1 - 2] and [1-2] one).
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zv::syntax {

// How deeply expressions may nest (calls, arguments, subscripts, brackets,
// operators), in the parser and in the evaluator alike: deeper input is an
// error, never a stack overflow.
inline constexpr int max_nesting = 500;

struct node;
using node_ptr = std::shared_ptr<const node>;

enum class kind {
    number,    // real literal: re, text (as written, sign included)
    numbers,   // a run of real literals in a row of [ ]: values (one node for the run)
    literals,  // a run of real and char literals in a row of { }: items, values, text (one node for the run)
    complex,   // complex literal: re, im
    chars,     // 'text': text
    string,    // "text": text
    matrix,    // [ ... ]: rows
    cell,      // { ... }: rows
    name,      // identifier (also builtin::name): text
    colon,     // ':' as a whole subscript or argument
    end,       // 'end' inside a subscript
    handle,    // @name: text = name
    anonymous, // @(x) body: text = the whole "@(x) body", params, args[0] = the body
    paren,     // base(args): a call or a parenthesis subscript
    brace,     // base{args}
    field,     // base.name (text) or base.(expr) (args[0])
    range,     // a:b or a:s:b: args (2 or 3)
    unary,     // text = "-" or "+": args[0]
    binary,    // text = the operator: args[0], args[1]
};

struct node {
    explicit node(kind what) : k(what) {}
    kind k;
    int height = 1;      // levels of the subtree, this node included
    std::size_t pos = 0; // offset in the program text
    std::string text;
    double re = 0, im = 0;
    std::vector<std::vector<node_ptr>> rows;
    node_ptr base;
    std::vector<node_ptr> args;
    // numbers: the values; which were written as whole numbers, and the texts
    // of those too long for a double to hold exactly (read exactly by int64()).
    std::vector<double> values;
    bool whole_numbers = true;
    std::vector<std::pair<std::size_t, std::string>> long_texts;
    // literals: per element, -1 for the next of values, else the end in text
    // of a char literal (which starts where the one before it ended).
    std::vector<long> items;
    // anonymous: the parameter names in order ("~" for one that is ignored).
    std::vector<std::string> params;
};

struct statement {
    enum class form { expression, assign, multi_assign };
    form f = form::expression;
    node_ptr lhs;                  // assign: a name, or a chain of (), {} and .f on a name
    std::vector<node_ptr> targets; // multi_assign: left sides as lhs, null for ~
    node_ptr rhs;                  // the expression (also for form::expression)
    bool silent = false;           // ended with ';'
    std::size_t pos = 0;
};

// Parses the whole program; throws std::invalid_argument with a message that
// names the line and column of the fault.
std::vector<statement> parse(const std::string& program);

} // namespace zv::syntax
