// intersect's drivers for two sparse operands of one class.
#include "frame/classes.hpp"
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_FLOAT_CLASSES(ZV_INTERSECT_KERNELS_ELSEWHERE)
ZV_FLOAT_CLASSES(ZV_INTERSECT_BOTH_SPARSE)

} // namespace zenvol::sets
