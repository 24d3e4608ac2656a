// Table variable copies into the signed and unsigned integer variables, from every dense value class.
#include "table/copy_variable_impl.hpp"

namespace zenvol {

ZV_FOR_PAIRS(INTEGER, DENSE, ZV_COPY_INTO_TABLE_VARIABLE)

} // namespace zenvol
