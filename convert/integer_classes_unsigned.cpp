// Conversions to uint8, uint16, uint32 and uint64, from every dense class.
#include "convert/integer_classes_impl.hpp"

namespace zenvol::convert {

ZV_UNSIGNED_CLASSES(ZV_TO_INTEGER_CLASS)

} // namespace zenvol::convert
