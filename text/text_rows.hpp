#pragma once
// Text results of the regular-expression builtins.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// A char row of exactly these bytes; the empty text gives the 0x0 char array.
inline zo_obj char_row_value(const std::string& text)
{
    auto m = std::make_shared<matrix<char>>(text.empty() ? dim_vec{0, 0} : dim_vec{1, static_cast<long>(text.size())});
    std::copy(text.begin(), text.end(), m->data());
    return zo_obj(tc_char, std::move(m));
}

// A char array of at most one row: one text, answered as a char row. A char
// array of several rows (even of no columns) holds one text per row.
inline bool is_char_row_text(const zo_obj& v)
{
    return v.type == tc_char && v.base()->ndims() == 2 && v.base()->rows() <= 1;
}

} // namespace zenvol
