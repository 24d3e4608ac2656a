#pragma once
// B = A(s) and A(s) = V for the commonest call of all: a dense A of two
// dimensions and one real double subscript s whose every element is a whole
// number inside A (and, for an assignment, V of A's class with one element or
// one per subscript), and B = A(mask) for a logical mask. Each subscript is
// checked and used in the same pass, with no list of positions in between.
#include "indexing/reconcile.hpp"

namespace zenvol {

// Stores A(s) in out and returns true; false, with nothing done, when the
// call is not of that kind or some subscript is not a position inside A (a
// mask: has a true beyond A): the general reading then finds the first one
// and raises its message.
bool direct_linear_read(const zo_obj& a, const zo_obj& s, zo_obj& out);

// Writes V into the target at s and returns true; false, with nothing
// written, when the call is not of that kind or any subscript is not a
// position inside A (growth and errors are the general assignment's).
bool direct_linear_assign(working_target& target, const zo_obj& s, const V& value, const zo_obj& input0);

} // namespace zenvol
