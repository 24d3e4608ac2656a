#pragma once
// Small helpers shared by the cell and structure builtins.
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol::cellstruct {

// An n-by-1 cell of char rows (0-by-1 when empty).
zo_obj text_column(const std::vector<std::string>& texts);
// A 1-by-n cell of char rows (0-by-0 when empty).
zo_obj text_row(const std::vector<std::string>& texts);
// The id of a time zone as UTF-8 text.
std::string zone_id(const icu::TimeZone& zone);
// A char row of the text.
W char_row(const std::string& text);
// A 1-by-n char row of the bytes, made in place.
W char_row(const char* bytes, long n);

} // namespace zenvol::cellstruct
