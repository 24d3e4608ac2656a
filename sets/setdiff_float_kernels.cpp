// Set difference of a dense double or single U and every dense B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(REAL_FLOAT, DENSE, ZV_SETDIFF_MIXED_DENSE_CORE)
