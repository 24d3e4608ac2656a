// sort of complex double arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_ORDERS_COMPLEX(ZV_SORT_SLICE_INSTANCE, complex_double)

ZV_SORT_DENSE_CLASS(complex_double)

} // namespace zenvol::sorting
