#pragma once
// The three analyses behind analyze_subscripts; each fills the mode, the
// positions and the dimensions of a descriptor whose extents are set.
#include "indexing/subscript_info.hpp"

namespace zenvol {

void analyze_read(subscript_info& info, const Ins& in);
void analyze_delete(subscript_info& info, const Ins& in);
void analyze_assign(subscript_info& info, const Ins& in);

} // namespace zenvol
