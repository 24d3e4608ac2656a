#pragma once
// Builtins of the rearranging subsystem that other subsystems call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = reshape(A, sz) or reshape(A, sz1, ..., szN) with one output slot: A's
// elements in storage order under the new dimensions. Refusals and size
// errors are std::invalid_argument and leave the slot untouched.
void builtin_reshape(Ins& in, Outs& out);

} // namespace zenvol
