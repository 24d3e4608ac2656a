// intersect's drivers for a sparse operand met by its dense class: the
// sparse one is compared in full.
#include "frame/classes.hpp"
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_FLOAT_CLASSES(ZV_INTERSECT_KERNELS_ELSEWHERE)
ZV_FLOAT_CLASSES(ZV_INTERSECT_DENSE_SPARSE)

} // namespace zenvol::sets
