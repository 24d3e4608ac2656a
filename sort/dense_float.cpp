// sort of double and single arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_ORDERS_REAL(ZV_SORT_SLICE_INSTANCE, double)
ZV_SORT_ORDERS_REAL(ZV_SORT_SLICE_INSTANCE, single)
// The datetime and duration sorts run the double drivers.
ZV_SORT_ORDERS_REAL(ZV_SORT_DRIVER_INSTANCE, double)

ZV_SORT_DENSE_CLASS(double)
ZV_SORT_DENSE_CLASS(single)

} // namespace zenvol::sorting
