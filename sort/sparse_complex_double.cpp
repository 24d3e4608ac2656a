// sort of sparse complex double arrays.
#include "sort/sparse.hpp"

namespace zenvol::sorting {

ZV_SORT_SPARSE_CLASS(complex_double)

} // namespace zenvol::sorting
