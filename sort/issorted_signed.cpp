// The sortedness kernels of the signed integer classes.
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_SIGNED_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
