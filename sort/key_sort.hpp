#pragma once
// The sorters of plain keys, from the frame: the slice sorters map every
// element to such keys.
#include "frame/key_sort.hpp"

namespace zenvol::sorting {

using frame::key_sorter;
using frame::wide_key;

} // namespace zenvol::sorting
