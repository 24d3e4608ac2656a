// intersect's drivers for the signed integer classes (logical runs as int8).
#include "frame/classes.hpp"
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_SIGNED_CLASSES(ZV_INTERSECT_SAME)

} // namespace zenvol::sets
