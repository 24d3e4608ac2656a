#pragma once
// Text results of the regular-expression builtins.
#include <string_view>

#include "zenvol/text_values.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

// A char row of exactly these bytes; the empty text gives the 0x0 char array.
inline zo_obj char_row_value(std::string_view text) { return zo_obj(tc_char, make_char_row_payload(text)); }

// A char array of at most one row: one text, answered as a char row. A char
// array of several rows (even of no columns) holds one text per row.
inline bool is_char_row_text(const zo_obj& v)
{
    return v.type == tc_char && v.base()->ndims() == 2 && v.base()->rows() <= 1;
}

} // namespace zenvol
