// Set difference of a sparse double or single U and every dense B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(SETDIFF_SPARSE_REAL, DENSE, ZV_SETDIFF_MIXED_SPARSE_DENSE_CORE)
