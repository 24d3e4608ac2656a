#pragma once
// The worker behind double and single.
#include "zenvol/zenvol.hpp"

namespace zenvol::convert {

// Converts input 0 to precision F (double or single), keeping complexity and
// sparsity; the two members live in floating_double.cpp and floating_single.cpp.
template <class F> void to_floating_class(Ins& in, Outs& out);

} // namespace zenvol::convert
