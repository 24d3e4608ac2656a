#pragma once
// Builtins of the sorting subsystem that other subsystems call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = sort(A, ...) and [B, I] = sort(A, ...). Direct callers pass A alone and
// one or two fresh slots, and read the slots afterwards: A sorted ascending
// along its first non-singleton dimension, I the double 1-based positions
// with equal elements in input order.
void builtin_sort(Ins& in, Outs& out);

// B = sortrows(A, ...) and [B, I] = sortrows(A, ...). Direct callers pass A
// alone and one or two fresh slots: the rows of A ascending by every column
// from left to right, slot 0 of A's class and shape, slot 1 the n-by-1
// double column I with B = A(I,:).
void builtin_sortrows(Ins& in, Outs& out);

} // namespace zenvol
