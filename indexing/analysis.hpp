#pragma once
// The three analyses behind analyze_subscripts; each fills the mode, the
// positions and the dimensions of a descriptor whose extents are set.
#include "indexing/subscript_info.hpp"

namespace zenvol {

void analyze_read(subscript_info& info, const Ins& in);
void analyze_delete(subscript_info& info, const Ins& in);
void analyze_assign(subscript_info& info, const Ins& in);

// The shape of A(s) for one subscript s selecting n elements, kind as
// parse_subscript gives it; info holds A's extents and s's dimensions.
dim_vec linear_read_shape(const subscript_info& info, std::int32_t kind, long n);

} // namespace zenvol
