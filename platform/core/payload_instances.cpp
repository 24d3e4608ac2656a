// The payloads of every element type, compiled here once for the whole
// process (matrix.hpp and sparse.hpp declare them extern).
#include "zenvol/cell.hpp"
#include "zenvol/matrix.hpp"
#include "zenvol/sparse.hpp"
#include "zenvol/zo_obj.hpp"

namespace zenvol {

#define ZV_MATRIX_INSTANCE(T) template class matrix<T>;
ZV_ELEMENT_TYPES(ZV_MATRIX_INSTANCE)
#undef ZV_MATRIX_INSTANCE
#define ZV_SPARSE_INSTANCE(T) template class sparse_matrix<T>;
ZV_SPARSE_ELEMENT_TYPES(ZV_SPARSE_INSTANCE)
#undef ZV_SPARSE_INSTANCE

} // namespace zenvol
