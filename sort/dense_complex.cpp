// sort of complex double and complex single arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_DENSE_CLASS(complex_double)
ZV_SORT_DENSE_CLASS(complex_single)

} // namespace zenvol::sorting
