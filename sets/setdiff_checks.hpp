#pragma once
// setdiff's operand checks and its answers for an empty first operand, one
// member per class code of A (the nineteen array classes, and string for the
// text path, where A and B are string matrices).
#include <vector>

#include "sets/sets.hpp"

namespace zenvol::sets {

// Fills dims_a and dims_b; refuses non-vector operands under 'legacy'
// without 'rows', and differing column counts under 'rows'.
template <int C>
void setdiff_check_inputs(const V& a, const V& b, std::vector<long>& dims_a, std::vector<long>& dims_b,
                          setdiff_options& options);

// True when A is empty in a shape answered here; C (and ia, with two slots)
// then replace the slots' values. False with nothing written otherwise.
template <int C>
bool setdiff_empty_shortcut(const V& a, Outs& out, setdiff_options& options, const std::vector<long>& dims_a,
                            const std::vector<long>& dims_b);

} // namespace zenvol::sets
