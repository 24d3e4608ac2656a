// The sparse results of concatenations, one member per sparse class.
#include "concat/sparse_concat.hpp"

namespace zenvol::sparse_parts {

ZV_SPARSE_CLASSES(ZV_SPARSE_CONCAT_MEMBER)

} // namespace zenvol::sparse_parts
