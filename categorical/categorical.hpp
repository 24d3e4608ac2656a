#pragma once
// Builtins of the categorical subsystem that others call directly.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = categorical(DATA[, VALUESET[, CATEGORYNAMES]][, 'Ordinal', tf][, 'Protected', tf]).
void builtin_categorical(Ins& in, Outs& out);

} // namespace zenvol

namespace zenvol {

// The counts of countcats for codes laid out as (before, n, after), counted
// along n into (before, k, after): plain loops, and the threads' version.
void countcats_plain(const int64* codes, long before, long n, long after, long k, double* counts);
void countcats_parallel(const int64* codes, long before, long n, long after, long k, double* counts, int threads);

} // namespace zenvol
