// index_assign into double, single, complex, char and logical targets.
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

ZV_INDEX_ASSIGN_ROW(double)
ZV_INDEX_ASSIGN_ROW(single)
ZV_INDEX_ASSIGN_ROW(complex_double)
ZV_INDEX_ASSIGN_ROW(complex_single)
ZV_INDEX_ASSIGN_ROW(char)
ZV_INDEX_ASSIGN_ROW(logical)

} // namespace zenvol
