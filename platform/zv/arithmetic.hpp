#pragma once
// The operators of zv on real double values: + - * / ^, their elementwise
// forms .* ./ .^, and a unary sign. zv is not the host's arithmetic: it serves
// the index expressions and constants that examples and tests write, on
// scalars and on arrays with a scalar or with an array of the same size.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

// a op b; any operand other than a real double array is refused, naming the operator and the class.
zenvol::W arithmetic(const std::string& op, const zenvol::zo_obj& a, const zenvol::zo_obj& b);

// -a or +a.
zenvol::W sign(const std::string& op, const zenvol::zo_obj& a);

} // namespace zv
