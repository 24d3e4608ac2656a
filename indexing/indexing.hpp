#pragma once
// Builtins of the subscripting engine that other builtins call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = A(s...) with one output slot; A(s...) = B and A(s...) = [] in place
// with none (input 0 is the variable's own object).
void builtin_block(Ins& in, Outs& out);

} // namespace zenvol
