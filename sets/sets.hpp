#pragma once
// Builtins and services of the set subsystem that other subsystems call directly.
#include <cstdint>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// [C, ia, ic] = unique(A, options...). Direct callers hand A and option words
// as inputs and one to three slots, and read the slots afterwards: ia and ic
// are always new values, C is new for sparse and cell inputs and is written
// into slot 0's value for the dense classes and string.
void builtin_unique(Ins& in, Outs& out);

// [C, ia, ic] = uniquetol(A, tol, ...); every output is a new value.
void builtin_uniquetol(Ins& in, Outs& out);

// The default data scale of the tolerance builtins: 1 for an empty dense or
// string value, else the largest absolute value read in storage order (a NaN
// first element gives NaN, a later NaN is passed over).
double data_scale_max_abs(const V& value);

// 0-based column-major position of the first or last element that is zero,
// stored or implicit, or -1 when the matrix holds none.
std::int64_t sparse_first_zero_index_double(const sparse_matrix<double>& a);
std::int64_t sparse_first_zero_index_single(const sparse_matrix<single>& a);
std::int64_t sparse_first_zero_index_complex(const sparse_matrix<complex_double>& a);
std::int64_t sparse_first_zero_index_complex_single(const sparse_matrix<complex_single>& a);
std::int64_t sparse_first_zero_index_logical(const sparse_matrix<logical>& a);
std::int64_t sparse_last_zero_index_double(const sparse_matrix<double>& a);
std::int64_t sparse_last_zero_index_single(const sparse_matrix<single>& a);
std::int64_t sparse_last_zero_index_complex(const sparse_matrix<complex_double>& a);
std::int64_t sparse_last_zero_index_complex_single(const sparse_matrix<complex_single>& a);
std::int64_t sparse_last_zero_index_logical(const sparse_matrix<logical>& a);

// A text as a string matrix: a char array gives one string per row, a cell of
// char rows a string array of its dims, a string array itself (the same
// value); any other value throws std::invalid_argument.
V text_as_string_mat(const V& value);

} // namespace zenvol
