// Row sorters of the signed integer classes.
#include "sort/rows.hpp"

namespace zenvol::sorting {

ZV_SORTROWS_INSTANTIATE(int8)
ZV_SORTROWS_INSTANTIATE(int16)
ZV_SORTROWS_INSTANTIATE(int32)
ZV_SORTROWS_INSTANTIATE(int64)

} // namespace zenvol::sorting
