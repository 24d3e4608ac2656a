#pragma once
// Builtins of the type queries that other builtins call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

void builtin_isnan(Ins& in, Outs& out);
void builtin_ismissing(Ins& in, Outs& out);

} // namespace zenvol
