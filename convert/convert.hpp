#pragma once
// Builtins of the conversion subsystem that other subsystems call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// Dense copy of a sparse value; any other value comes back sharing its payload.
// Callers pass one input and one slot and read the slot afterwards.
void builtin_full(Ins& in, Outs& out);

// The library's answer for a value with no conversion to subscripts: always a
// user error naming its class.
void subsindex_default(Ins& in, Outs& out);

} // namespace zenvol
