// The union kernels of double, single, complex, char and logical C.
#include "sets/union_kernel.hpp"

namespace zenvol::sets {

#define ZV_UNION_FLOAT_MEMBER(C) template void union_kernel<C>(const Ins&, Outs&, union_options&);
ZV_FLOAT_CLASSES(ZV_UNION_FLOAT_MEMBER)
ZV_CHAR_LOGICAL_CLASSES(ZV_UNION_FLOAT_MEMBER)
#undef ZV_UNION_FLOAT_MEMBER

} // namespace zenvol::sets
