#pragma once
// The processor's vector intrinsics, for loops written for one instruction
// set (see frame::run_widest). GCC's own headers start some conversions from
// an undefined vector, which its flow analysis takes for an uninitialised one.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
