// unique's element and row kernels for char, logical and string.
#include "frame/classes.hpp"
#include "sets/unique_elements.hpp"
#include "sets/unique_rows.hpp"

namespace zenvol::sets {

ZV_CHAR_LOGICAL_CLASSES(ZV_UNIQUE_DENSE_INSTANCES)
ZV_UNIQUE_DENSE_INSTANCES(tc_string)

} // namespace zenvol::sets
