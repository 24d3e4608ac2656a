#pragma once
// Builtins of the cell and structure subsystem that other subsystems call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// C = num2cell(A) or num2cell(A, dims) with one output slot: every element
// (or every line along dims) of A in its own cell.
void builtin_num2cell(Ins& in, Outs& out);

// A = cell2mat(C) with one output slot: the contents of C joined into one array.
void builtin_cell2mat(Ins& in, Outs& out);

} // namespace zenvol
