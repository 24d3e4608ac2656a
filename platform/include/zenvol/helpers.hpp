#pragma once
// zvbase: helpers for builtins.
#include "zenvol/zenvol.hpp"

namespace zenvol::internal {

} // namespace zenvol::internal
