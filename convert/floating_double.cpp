// Conversion to double precision of every dense and sparse class.
#include "convert/floating_classes_impl.hpp"

namespace zenvol::convert {

template void to_floating_class<double>(Ins&, Outs&);

} // namespace zenvol::convert
