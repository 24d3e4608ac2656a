// Table variable copies into sparse complex double and sparse complex single
// variables, from every dense and sparse value class.
#include "table/copy_sparse_impl.hpp"

#define ZV_SPARSE_COMPLEX_TARGET_CLASSES(X, ...) \
    ZV_EACH(X, tc_sparse_complex_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_complex_single, __VA_ARGS__)

namespace zenvol {

ZV_FOR_PAIRS(SPARSE_COMPLEX_TARGET, DENSE, ZV_COPY_SPARSE_FROM_DENSE)
ZV_FOR_PAIRS(SPARSE_COMPLEX_TARGET, SPARSE, ZV_COPY_SPARSE_FROM_SPARSE)

} // namespace zenvol

#undef ZV_SPARSE_COMPLEX_TARGET_CLASSES
