// Set difference of a dense complex U and every dense B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(COMPLEX, DENSE, ZV_SETDIFF_MIXED_DENSE_CORE)
