// sort of char, logical and string arrays.
#include "sort/dense.hpp"

namespace zenvol::sorting {

ZV_SORT_DENSE_CLASS(char)
ZV_SORT_DENSE_CLASS(logical)
ZV_SORT_DENSE_CLASS(std::string)

} // namespace zenvol::sorting
