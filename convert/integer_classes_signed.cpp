// Conversions to int8, int16, int32 and int64, from every dense class.
#include "convert/integer_classes_impl.hpp"

namespace zenvol::convert {

ZV_SIGNED_CLASSES(ZV_TO_INTEGER_CLASS)

} // namespace zenvol::convert
