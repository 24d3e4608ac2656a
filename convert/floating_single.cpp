// Conversion to single precision of every dense and sparse class.
#include "convert/floating_classes_impl.hpp"

namespace zenvol::convert {

template void to_floating_class<single>(Ins&, Outs&);

} // namespace zenvol::convert
