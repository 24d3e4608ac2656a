// intersect's kernels and dense drivers for double, single and the complex classes.
#include "frame/classes.hpp"
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_FLOAT_CLASSES(ZV_INTERSECT_KERNELS)
ZV_FLOAT_CLASSES(ZV_INTERSECT_SAME)

} // namespace zenvol::sets
