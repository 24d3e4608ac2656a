// The sortedness kernels of the unsigned integer classes.
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_UNSIGNED_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
