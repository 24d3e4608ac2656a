// The setxor workers of the integer classes.
#include "sets/setxor_impl.hpp"

namespace zenvol::sets {

ZV_INTEGER_CLASSES(ZV_SETXOR_WORKER)

} // namespace zenvol::sets
