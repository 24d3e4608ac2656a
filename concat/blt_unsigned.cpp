// Block transfers into unsigned integer arrays, from every dense class.
#include "concat/blt_family.hpp"

namespace zenvol {

ZV_BLT_DENSE_MEMBERS(UNSIGNED, define)

} // namespace zenvol
