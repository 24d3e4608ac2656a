// index_assign into int8, int16, int32 and int64 targets.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_INDEX_ASSIGN_ROW(int8)
ZV_INDEX_ASSIGN_ROW(int16)
ZV_INDEX_ASSIGN_ROW(int32)
ZV_INDEX_ASSIGN_ROW(int64)

} // namespace zenvol
