#pragma once
// The worker behind int8 .. uint64.
#include "zenvol/zenvol.hpp"

namespace zenvol::convert {

// Converts input 0 to integer class T (saturating, rounding), one member per
// target class; the members live in integer_classes_{signed,unsigned}.cpp.
template <class T> void to_integer_class(Ins& in, Outs& out);

} // namespace zenvol::convert
