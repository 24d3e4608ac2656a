// Set difference of a dense integer U and every sparse B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(INTEGER, SPARSE, ZV_SETDIFF_MIXED_DENSE_SPARSE_CORE)
