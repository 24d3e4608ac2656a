// sort of sparse logical arrays.
#include "sort/sparse.hpp"

namespace zenvol::sorting {

ZV_SORT_SPARSE_CLASS(logical)

} // namespace zenvol::sorting
