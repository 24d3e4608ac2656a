// setdiff cores of uint8, uint16, uint32 and uint64 first operands, with every dense second operand.
#include "sets/setdiff_integer.hpp"

namespace zenvol::sets {

ZV_FOR_PAIRS(UNSIGNED, DENSE, ZV_SETDIFF_DENSE_CORE)

} // namespace zenvol::sets
