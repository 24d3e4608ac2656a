// setdiff cores of int32 and int64 first operands, with every dense second operand
// (a list of its own per two first classes, so that no unit takes long).
#include "sets/setdiff_integer.hpp"

namespace zenvol::sets {

ZV_DENSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SETDIFF_DENSE_CORE, tc_int32)
ZV_DENSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SETDIFF_DENSE_CORE, tc_int64)

} // namespace zenvol::sets
