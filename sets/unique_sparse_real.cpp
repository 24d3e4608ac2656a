// unique's kernels for sparse double, single and logical.
#include "frame/classes.hpp"
#include "sets/unique_sparse.hpp"

namespace zenvol::sets {

ZV_UNIQUE_SPARSE_INSTANCES(tc_sparse_double)
ZV_UNIQUE_SPARSE_INSTANCES(tc_sparse_single)
ZV_UNIQUE_SPARSE_INSTANCES(tc_sparse_logical)

} // namespace zenvol::sets
