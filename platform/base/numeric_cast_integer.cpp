// Dense values converted to the integer classes.
#include "element_conversion.hpp"

namespace zenvol::internal::conversion {

W dense_to_integer(const zo_obj& x, int code) { return dense_to_dense<true>(x, code); }

} // namespace zenvol::internal::conversion
