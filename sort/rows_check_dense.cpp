// issortedrows checks of the dense classes and of strings.
#include "sort/rows_check.hpp"

namespace zenvol::sorting {

ZV_ISSORTEDROWS_CLASSES(ZV_ISSORTEDROWS_INSTANTIATE)

} // namespace zenvol::sorting
