// index_assign into int8, int16, int32 and int64 targets, from every dense value class.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_FOR_PAIRS(SIGNED, DENSE, ZV_INDEX_ASSIGN)

} // namespace zenvol
