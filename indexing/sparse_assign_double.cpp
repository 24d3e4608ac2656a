// Indexed assignment into sparse double targets, from every dense and sparse value class.
#include "indexing/sparse_assign_impl.hpp"

namespace zenvol {

ZV_SPARSE_ASSIGN_TARGET(tc_sparse_double)

} // namespace zenvol
