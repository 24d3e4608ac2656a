// sort of double and single arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_DENSE_CLASS(double)
ZV_SORT_DENSE_CLASS(single)

} // namespace zenvol::sorting
