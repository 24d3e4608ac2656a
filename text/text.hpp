#pragma once
// Builtins of the text subsystem that other subsystems call directly, with
// one input and one output slot; callers read the slot afterwards (some
// paths replace the slot's pointer). Then the services of the text functions
// that other subsystems call.
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// A string array of the texts of any supported value (numbers as decimal texts).
void builtin_string(Ins& in, Outs& out);
// A char array of character codes, rows of text, or display texts.
void builtin_char(Ins& in, Outs& out);
// The numbers that texts denote; NaN for what is no number.
void builtin_str2double(Ins& in, Outs& out);

} // namespace zenvol

namespace zenvol {

// Matches of regular expressions in texts, outputs chosen by selector words;
// split calls it with hand-built vectors.
void builtin_regexp(Ins& in, Outs& out);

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
