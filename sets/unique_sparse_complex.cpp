// unique's kernels for the sparse complex classes.
#include "frame/classes.hpp"
#include "sets/unique_sparse.hpp"

namespace zenvol::sets {

ZV_UNIQUE_SPARSE_INSTANCES(tc_sparse_complex_double)
ZV_UNIQUE_SPARSE_INSTANCES(tc_sparse_complex_single)

} // namespace zenvol::sets
