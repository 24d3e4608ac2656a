// Table variable copies into double, single, complex, char and logical variables, from every dense value class.
#include "table/copy_variable_impl.hpp"

namespace zenvol {

ZV_FOR_PAIRS(FLOAT, DENSE, ZV_COPY_INTO_TABLE_VARIABLE)
ZV_FOR_PAIRS(CHAR_LOGICAL, DENSE, ZV_COPY_INTO_TABLE_VARIABLE)

} // namespace zenvol
