#pragma once
// zvbase: how the host hands subscripts to the library.
#include "zenvol/zenvol.hpp"

namespace zenvol::internal {

// The colon subscript: a char value holding exactly ":".
bool is_colon(const zo_obj& v);
inline bool is_colon(const V& v) { return v && is_colon(*v); }

} // namespace zenvol::internal
