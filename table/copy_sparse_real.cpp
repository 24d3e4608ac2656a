// Table variable copies into sparse double, sparse single and sparse logical
// variables, from every real dense and sparse value class (complex values
// make the variable complex, or are refused, before a copy runs).
#include "table/copy_sparse_impl.hpp"

#define ZV_SPARSE_REAL_TARGET_CLASSES(X, ...) \
    ZV_EACH(X, tc_sparse_double, __VA_ARGS__) \
    ZV_EACH(X, tc_sparse_single, __VA_ARGS__) ZV_EACH(X, tc_sparse_logical, __VA_ARGS__)
#define ZV_DENSE_REAL_VALUE_CLASSES(X, ...) \
    ZV_INTEGER_CLASSES(X, __VA_ARGS__) ZV_REAL_FLOAT_CLASSES(X, __VA_ARGS__) ZV_CHAR_LOGICAL_CLASSES(X, __VA_ARGS__)

namespace zenvol {

ZV_FOR_PAIRS(SPARSE_REAL_TARGET, DENSE_REAL_VALUE, ZV_COPY_SPARSE_FROM_DENSE)
ZV_FOR_PAIRS(SPARSE_REAL_TARGET, SPARSE_REAL_TARGET, ZV_COPY_SPARSE_FROM_SPARSE)

} // namespace zenvol

#undef ZV_SPARSE_REAL_TARGET_CLASSES
#undef ZV_DENSE_REAL_VALUE_CLASSES
