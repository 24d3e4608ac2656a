// Row sorters of the unsigned integer classes.
#include "sort/rows.hpp"

namespace zenvol::sorting {

ZV_SORTROWS_INSTANTIATE(uint8)
ZV_SORTROWS_INSTANTIATE(uint16)
ZV_SORTROWS_INSTANTIATE(uint32)
ZV_SORTROWS_INSTANTIATE(uint64)

} // namespace zenvol::sorting
