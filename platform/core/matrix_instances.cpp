// The dense payloads of every element type, compiled here once for the whole
// process (matrix.hpp declares them extern). The sparse ones are in
// sparse_instances.cpp: together they took 18 s to compile as one unit.
#include "zenvol/cell.hpp"
#include "zenvol/matrix.hpp"
#include "zenvol/zo_obj.hpp"

namespace zenvol {

#define ZV_MATRIX_INSTANCE(T) template class matrix<T>;
ZV_ELEMENT_TYPES(ZV_MATRIX_INSTANCE)
#undef ZV_MATRIX_INSTANCE

} // namespace zenvol
