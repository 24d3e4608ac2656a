// Set difference of two sparse operands.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(SPARSE, SPARSE, ZV_SETDIFF_MIXED_SPARSE_SPARSE_CORE)
