// Set difference of a sparse complex or logical U and every dense B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(SETDIFF_SPARSE_OTHER, DENSE, ZV_SETDIFF_MIXED_SPARSE_DENSE_CORE)
