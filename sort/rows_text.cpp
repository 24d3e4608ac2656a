// Row sorters of char, logical and string arrays.
#include "sort/rows.hpp"

namespace zenvol::sorting {

ZV_SORTROWS_INSTANTIATE(char)
ZV_SORTROWS_INSTANTIATE(logical)
ZV_SORTROWS_INSTANTIATE(std::string)

} // namespace zenvol::sorting
