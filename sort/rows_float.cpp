// Row sorters of double and single, and of datetime and duration, which sort
// their milliseconds as doubles.
#include "sort/rows.hpp"

namespace zenvol::sorting {

ZV_SORTROWS_INSTANTIATE(double)
ZV_SORTROWS_INSTANTIATE(single)
ZV_SORTROWS_INSTANTIATE(datetime)
ZV_SORTROWS_INSTANTIATE(duration)

} // namespace zenvol::sorting
