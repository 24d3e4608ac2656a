// sort of sparse double and sparse single arrays.
#include "sort/sparse.hpp"

namespace zenvol::sorting {

ZV_SORT_SPARSE_CLASS(double)
ZV_SORT_SPARSE_CLASS(single)

} // namespace zenvol::sorting
