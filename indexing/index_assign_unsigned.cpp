// index_assign into uint8, uint16, uint32 and uint64 targets, from every dense value class.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_FOR_PAIRS(UNSIGNED, DENSE, ZV_INDEX_ASSIGN)

} // namespace zenvol
