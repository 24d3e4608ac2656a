// The sparse payloads of every sparse element type, compiled here once for
// the whole process (sparse.hpp declares them extern).
#include "zenvol/sparse.hpp"
#include "zenvol/zo_obj.hpp"

namespace zenvol {

#define ZV_SPARSE_INSTANCE(T) template class sparse_matrix<T>;
ZV_SPARSE_ELEMENT_TYPES(ZV_SPARSE_INSTANCE)
#undef ZV_SPARSE_INSTANCE

} // namespace zenvol
