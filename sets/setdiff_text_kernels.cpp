// Set difference of a dense char or logical U and every dense B.
#include "sets/setdiff_frames.hpp"

ZV_FOR_PAIRS(CHAR_LOGICAL, DENSE, ZV_SETDIFF_MIXED_DENSE_CORE)
