#pragma once
// zvcore: the display text of a value.
#include <string>

#include "zenvol/types.hpp"

namespace zenvol::internal {

// The display text of a value, ending with a line break: each row of a
// two-dimensional number, logical, char or string array on its own indented
// line, every other value (and every empty or N-d array) as its size and
// class in brackets. prec is accepted for the host's signature; the stand-in
// always prints the shortest number text that reads back.
std::string obj2str(const V& value, int prec);

} // namespace zenvol::internal
