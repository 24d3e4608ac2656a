// index_assign into double, single, complex, char and logical targets, from every dense value class.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_FOR_PAIRS(FLOAT, DENSE, ZV_INDEX_ASSIGN)
ZV_FOR_PAIRS(CHAR_LOGICAL, DENSE, ZV_INDEX_ASSIGN)

} // namespace zenvol
