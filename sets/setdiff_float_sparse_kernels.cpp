// Set difference of a dense floating, char or logical U and every sparse B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(FLOAT, SPARSE, ZV_SETDIFF_MIXED_DENSE_SPARSE_CORE)
ZV_FOR_PAIRS(CHAR_LOGICAL, SPARSE, ZV_SETDIFF_MIXED_DENSE_SPARSE_CORE)
