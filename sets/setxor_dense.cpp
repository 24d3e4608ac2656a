// The setxor workers of the floating, complex, char and logical classes.
#include "sets/setxor_impl.hpp"

namespace zenvol::sets {

ZV_FLOAT_CLASSES(ZV_SETXOR_WORKER)
ZV_CHAR_LOGICAL_CLASSES(ZV_SETXOR_WORKER)

} // namespace zenvol::sets
