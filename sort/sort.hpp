#pragma once
// Builtins of the sorting subsystem that other subsystems call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = sort(A, ...) and [B, I] = sort(A, ...). Direct callers pass A alone and
// one or two fresh slots, and read the slots afterwards: A sorted ascending
// along its first non-singleton dimension, I the double 1-based positions
// with equal elements in input order.
void builtin_sort(Ins& in, Outs& out);

} // namespace zenvol
