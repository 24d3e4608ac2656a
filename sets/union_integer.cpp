// The union kernels of integer C: a double operand is converted to C's class,
// so X holds the integers themselves and 64-bit values stay exact.
#include "sets/union_kernel.hpp"

namespace zenvol::sets {

#define ZV_UNION_INTEGER_MEMBER(C) template void union_kernel<C>(const Ins&, Outs&, union_options&);
ZV_INTEGER_CLASSES(ZV_UNION_INTEGER_MEMBER)
#undef ZV_UNION_INTEGER_MEMBER

} // namespace zenvol::sets
