// Row sorters of the complex classes.
#include "sort/rows.hpp"

namespace zenvol::sorting {

ZV_SORTROWS_INSTANTIATE(complex_double)
ZV_SORTROWS_INSTANTIATE(complex_single)

} // namespace zenvol::sorting
