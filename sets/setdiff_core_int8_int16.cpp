// setdiff cores of int8 and int16 first operands, with every dense second operand
// (a list of its own per two first classes, so that no unit takes long).
#include "sets/setdiff_integer.hpp"

namespace zenvol::sets {

ZV_DENSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SETDIFF_DENSE_CORE, tc_int8)
ZV_DENSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SETDIFF_DENSE_CORE, tc_int16)

} // namespace zenvol::sets
