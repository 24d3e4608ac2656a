#pragma once
// sort of a cell of char rows, without a string array between.
#include "zenvol/zenvol.hpp"

namespace zenvol::sorting {

// B (and I when slot 1 is there) of a cell whose every element is a char row
// or an empty char array, sorted along dim (0-based) in the texts' byte order,
// equal texts in increasing position: what the string sort of its texts gives,
// an empty text as the 0x0 char array; slot 0 is made to point at the new
// cell. False, and nothing written, for a cell holding anything else.
bool sort_text_cell(const zo_obj& a, Outs& out, long dim, bool ascending);

} // namespace zenvol::sorting
