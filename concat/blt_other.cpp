// Block transfers into char and logical arrays from every dense class, and
// the same-class transfers of cells, strings and calendarDuration elements.
#include "concat/blt_family.hpp"

namespace zenvol {

ZV_BLT_DENSE_MEMBERS(CHAR_LOGICAL, define)
ZV_BLT_OTHER_MEMBERS()

} // namespace zenvol
