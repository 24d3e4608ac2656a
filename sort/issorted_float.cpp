// The sortedness kernels of the floating classes, and of datetime and
// duration, which run the double checks on their milliseconds.
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_FLOAT_CLASSES(ZV_ISSORTED_INSTANTIATE)
ZV_ISSORTED_TIME_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
