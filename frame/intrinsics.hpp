#pragma once
// The processor's vector intrinsics, for loops written for one instruction
// set (see frame::run_widest). GCC's own headers start some conversions from
// an undefined vector, which its flow analysis takes for an uninitialised one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
