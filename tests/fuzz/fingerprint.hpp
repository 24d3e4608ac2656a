#pragma once
// Everything a value holds, down to the bits of its elements, as one string:
// two values with equal fingerprints are the same value. Taken before and
// after a call to show that the call left its inputs alone.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv::fuzz {

std::string fingerprint(const zenvol::zo_obj& v);

} // namespace zv::fuzz
