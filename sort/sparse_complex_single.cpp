// sort of sparse complex single arrays.
#include "sort/sparse.hpp"

namespace zenvol::sorting {

ZV_SORT_SPARSE_CLASS(complex_single)

} // namespace zenvol::sorting
