// num2cell's split of the floating classes, char, logical and strings.
#include "cellstruct/num2cell_split.hpp"

namespace zenvol::num2cell_parts {

ZV_FLOAT_CLASSES(ZV_NUM2CELL_SPLIT_DENSE)
ZV_CHAR_LOGICAL_CLASSES(ZV_NUM2CELL_SPLIT_DENSE)
template void split_dense<std::string>(const zo_obj&, Outs&, const dim_vec&, long);

} // namespace zenvol::num2cell_parts
