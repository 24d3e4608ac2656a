#pragma once
// Builtins of the subscripting engine that other builtins call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = A(s...) with one output slot; A(s...) = B and A(s...) = [] in place
// with none (input 0 is the variable's own object).
void builtin_block(Ins& in, Outs& out);

// C{s...}: one element as itself, any other number as a comma-separated list.
void builtin_brace_get(Ins& in, Outs& out);
// C{s...} = v for one element, growing C; one output slot, left untouched.
void builtin_brace_set(Ins& in, Outs& out);
// C{s...} on a left side that indexes further: the element, or nothing
// written when it does not exist yet.
void builtin_brace_get_lhs(Ins& in, Outs& out);
// [C{s...}] = ...: a list of references to C's own elements, C grown first.
void builtin_brace_get_ref(Ins& in, Outs& out);

// s(subs) = t where t may bring fields s lacks; no output slot.
void builtin_struct_set_merge(Ins& in, Outs& out);

// The same field names (in any order of creation).
bool field_names_equal(const std::map<std::string, matrix<W>>& a, const std::map<std::string, matrix<W>>& b);

} // namespace zenvol
