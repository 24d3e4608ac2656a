#pragma once
// The kernels of ismember, one member per class code: the fourteen dense
// classes, string (17) and cell (25). Each writes LIA into slot 0 and, with
// two slots, LOCB into slot 1; element mode gives them A's dimensions, rows
// mode rows(A) by 1.
#include "zenvol/zenvol.hpp"

namespace zenvol::sets {

template <int C> void ismember_kernel(const V& a, const V& b, Outs& out, const bool& rows, const bool& legacy);
// Cells of char arrays: a 'rows' request is noted on the console and dropped.
template <> void ismember_kernel<tc_cell>(const V& a, const V& b, Outs& out, const bool& rows, const bool& legacy);

} // namespace zenvol::sets
