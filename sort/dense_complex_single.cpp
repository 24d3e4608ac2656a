// sort of complex single arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_ORDERS_COMPLEX(ZV_SORT_SLICE_INSTANCE, complex_single)

ZV_SORT_DENSE_CLASS(complex_single)

} // namespace zenvol::sorting
