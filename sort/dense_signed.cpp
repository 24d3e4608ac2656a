// sort of the signed integer classes.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_DENSE_CLASS(int8)
ZV_SORT_DENSE_CLASS(int16)
ZV_SORT_DENSE_CLASS(int32)
ZV_SORT_DENSE_CLASS(int64)

} // namespace zenvol::sorting
