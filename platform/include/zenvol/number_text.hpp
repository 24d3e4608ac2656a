#pragma once
// Locale-free number text of the stand-in (display, zv).
#include <string>

namespace zenvol {

// Shortest text that reads back to the same double; "NaN", "Inf", "-Inf".
std::string format_number(double v);
// The same for a single-precision value (shortest text for the float).
std::string format_number(float v);

} // namespace zenvol
