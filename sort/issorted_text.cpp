// The sortedness kernels of char, logical and string arrays (cells of text
// reach the string kernels converted).
#include "sort/issorted.hpp"

namespace zenvol::sortedness {

ZV_ISSORTED_TEXT_CLASSES(ZV_ISSORTED_INSTANTIATE)

} // namespace zenvol::sortedness
