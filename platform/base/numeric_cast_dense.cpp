// Dense values converted to double, single, their complex classes, char and logical.
#include "element_conversion.hpp"

namespace zenvol::internal::conversion {

W dense_to_other(const zo_obj& x, int code) { return dense_to_dense<false>(x, code); }

} // namespace zenvol::internal::conversion
