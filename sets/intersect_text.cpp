// intersect's driver for string arrays (cells of char rows travel as them).
#include "sets/intersect_drivers.hpp"

namespace zenvol::sets {

ZV_INTERSECT_SAME(tc_string)

} // namespace zenvol::sets
