#pragma once
// The workers of setxor, one template over the result class K, and the
// helpers of the integer members. The members are compiled in
// setxor_integer.cpp, setxor_dense.cpp and setxor_sparse_text.cpp.
#include "frame/classes.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

// True for the result classes that have a worker: the dense classes, string
// and cell (computed by the string worker) and the sparse classes.
constexpr bool setxor_has_worker(int k)
{
    return frame::is_dense_class(k) || k == tc_string || k == tc_cell || frame::is_sparse_class(k);
}

// 'rows' mode: the flag under either of its names.
inline bool setxor_rows_mode(setxor_options& options) { return options["rows"] == 1 || options["row"] == 1; }

// C = setxor(A, B, words...) in class K: args is the caller's copy of the
// inputs (A and B in it are replaced by their conversions), out has one to
// three slots; every result replaces its slot's pointer, and slot 0's value
// is only reset to an empty array of the class first.
template <int K> void setxor_typed(Ins& args, Outs& out, setxor_options& options);

// A double set-difference result as class T, rounding halves away from zero
// (NaN to 0, out-of-range values saturate).
template <class T> W setxor_round_to_class(const V& source);

// Removes from ib the positions whose element (row) of B occurs in A's part,
// keeping the order of the others; ib becomes 1-by-n when it had one row,
// else n-by-1. ib's payload is detached first.
template <class T> void setxor_prune_ib_elements(const V& a_part, const W& ib, const V& b);
template <class T> void setxor_prune_ib_rows(const V& a_part, const W& ib, const V& b);

} // namespace zenvol::sets
