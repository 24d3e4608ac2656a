// The sortedness kernels of sparse double, single and logical arrays.
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_SPARSE_REAL_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
