// The sortedness kernels of sparse complex arrays.
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_SPARSE_COMPLEX_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
