// Block transfers into floating-point arrays, from every dense class.
#include "concat/blt_family.hpp"

namespace zenvol {

ZV_BLT_DENSE_MEMBERS(FLOAT, define)

} // namespace zenvol
