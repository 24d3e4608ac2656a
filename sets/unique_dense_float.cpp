// unique's element and row kernels for double, single and the complex classes.
#include "frame/classes.hpp"
#include "sets/unique_elements.hpp"
#include "sets/unique_rows.hpp"

namespace zenvol::sets {

ZV_FLOAT_CLASSES(ZV_UNIQUE_DENSE_INSTANCES)

} // namespace zenvol::sets
