#pragma once
// The payload invariants every value crossing a builtin boundary keeps.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

// Checks v and, recursively, every value it holds (cell elements, struct
// fields, table variables, object properties): dimension vectors normalised
// (at least two entries, no trailing 1 beyond the second, none negative),
// dense payloads contiguous with canonical strides, sparse payloads
// compressed (jc[0] = 0, jce[c] = jc[c+1], jc[cols] = nnz, rows strictly
// ascending and in range, no stored zero, size() = nnz). Returns "" when all
// hold, else a description of the first violation and where it is.
std::string check_invariants(const zenvol::zo_obj& v);

} // namespace zv
