#pragma once
// The operators of zv on double and complex double values (logical and char
// take part as doubles): + - * / ^, their elementwise forms .* ./ .^, and a
// unary sign. zv is not the host's arithmetic: it serves the index
// expressions, constants and texts that examples, tests and str2num write, on
// scalars and on arrays with a scalar or with an array of the same size. A
// result whose imaginary parts are all zero is real; a negative real to a
// non-integer power is complex.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

// a op b; an operand of any other class is refused, naming the operator and the class.
zenvol::W arithmetic(const std::string& op, const zenvol::zo_obj& a, const zenvol::zo_obj& b);

// -a or +a.
zenvol::W sign(const std::string& op, const zenvol::zo_obj& a);

} // namespace zv
