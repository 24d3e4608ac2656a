// num2cell's split of the integer classes.
#include "cellstruct/num2cell_split.hpp"

namespace zenvol::num2cell_parts {

ZV_INTEGER_CLASSES(ZV_NUM2CELL_SPLIT_DENSE)

} // namespace zenvol::num2cell_parts
