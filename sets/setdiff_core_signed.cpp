// setdiff cores of int8, int16, int32 and int64 first operands, with every dense second operand.
#include "sets/setdiff_integer.hpp"

namespace zenvol::sets {

ZV_FOR_PAIRS(SIGNED, DENSE, ZV_SETDIFF_DENSE_CORE)

} // namespace zenvol::sets
