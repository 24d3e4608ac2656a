// issortedrows checks of the sparse classes: stored entries only, implicit
// zeros in between.
#include "sort/rows_check.hpp"

namespace zenvol::sorting {

ZV_ISSORTEDROWS_SPARSE_CLASSES(ZV_ISSORTEDROWS_INSTANTIATE)

} // namespace zenvol::sorting
