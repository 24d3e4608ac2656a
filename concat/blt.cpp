// Every member of the block-transfer family, from the one template.
#define ZV_BLT_DEFINE_FAMILY
#include "concat/blt_family.hpp"

namespace zenvol {
ZV_BLT_FAMILY()
} // namespace zenvol
