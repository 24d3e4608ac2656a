#pragma once
// The worker behind double and single.
#include "zenvol/zenvol.hpp"

namespace zenvol::convert {

// Converts input 0 to precision F (double or single), keeping complexity and
// sparsity; parallel permits the parallel element loops.
template <class F> void to_floating_class(Ins& in, Outs& out, bool parallel);

} // namespace zenvol::convert
