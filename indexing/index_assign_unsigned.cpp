// index_assign into uint8, uint16, uint32 and uint64 targets.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_INDEX_ASSIGN_ROW(uint8)
ZV_INDEX_ASSIGN_ROW(uint16)
ZV_INDEX_ASSIGN_ROW(uint32)
ZV_INDEX_ASSIGN_ROW(uint64)

} // namespace zenvol
