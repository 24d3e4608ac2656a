// intersect's drivers for the unsigned integer classes and char.
#include "frame/classes.hpp"
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_UNSIGNED_CLASSES(ZV_INTERSECT_SAME)
ZV_INTERSECT_SAME(tc_char)

} // namespace zenvol::sets
