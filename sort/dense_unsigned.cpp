// sort of the unsigned integer classes.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_DENSE_CLASS(uint8)
ZV_SORT_DENSE_CLASS(uint16)
ZV_SORT_DENSE_CLASS(uint32)
ZV_SORT_DENSE_CLASS(uint64)

} // namespace zenvol::sorting
