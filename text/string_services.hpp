#pragma once
// Services of the text functions that other subsystems call.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// The numbers that the texts of a string array denote: a double array, or a
// complex double array when some text is complex ("3+4i", "2i"); a text that
// is no number gives NaN. The result has the string array's dimensions and
// is move-assigned into result.
void string_array_to_double(const zo_obj& strings, zo_obj& result);

} // namespace zenvol
