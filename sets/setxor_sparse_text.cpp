// The setxor workers of the sparse classes and of text (string, and the
// cell results, which are computed as strings).
#include "sets/setxor_impl.hpp"

namespace zenvol::sets {

ZV_SPARSE_CLASSES(ZV_SETXOR_WORKER)
ZV_SETXOR_WORKER(tc_string)

} // namespace zenvol::sets
