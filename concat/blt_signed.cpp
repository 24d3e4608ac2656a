// Block transfers into signed integer arrays, from every dense class.
#include "concat/blt_family.hpp"

namespace zenvol {

ZV_BLT_DENSE_MEMBERS(SIGNED, define)

} // namespace zenvol
