// sort of the signed integer classes.
#include "sort/dense.hpp"

namespace zenvol::sorting {

// The int8 sorters also order logical values and sparse logical entries.
ZV_SORT_ORDERS_SIGNED(ZV_SORT_SLICE_INSTANCE, int8)

ZV_SORT_DENSE_CLASS(int8)
ZV_SORT_DENSE_CLASS(int16)
ZV_SORT_DENSE_CLASS(int32)
ZV_SORT_DENSE_CLASS(int64)

} // namespace zenvol::sorting
