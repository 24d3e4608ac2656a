#pragma once
// Services of the text functions that other subsystems call.
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// Reads one real or complex number from a C text (up to its first NUL) with
// the C locale's strtod: "x", "x+yi" / "x-yi", "yi" and "yi x". White space
// may stand only before the first number and right after the 'i'; 'j' marks
// nothing. Leaves {value} for a real number, {re, im} for a complex one and
// {NaN} for a text that is no number (the empty text and a bare "i" too).
void parse_number_text(const char* text, std::vector<double>& numbers);

// The numbers that the texts of a string array denote: a double array, or a
// complex double array when some text is complex (the others get imaginary
// part 0); a text that is no number gives NaN. The result has the string
// array's dimensions and is move-assigned into result.
void string_array_to_double(const zo_obj& strings, zo_obj& result);

} // namespace zenvol
