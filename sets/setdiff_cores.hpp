#pragma once
// The typed cores of setdiff, one family over pairs of class codes (first
// operand A, second operand B), in four storage blocks, and the string core.
// setdiff_dispatch (setdiff_dispatch.cpp) calls the member of a pair when
// setdiff_core_built says it exists.
#include "frame/classes.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

// The pairs whose cores are compiled and instantiated.
constexpr bool setdiff_core_built(int a, int b) { return frame::is_integer_class(a) && frame::is_dense_class(b); }

// Dense A by dense B: c0 the distinct values of A, i0 their positions.
template <int A, int B>
void setdiff_core(const matrix<element_t<A>>& c0, const matrix<element_t<B>>& b, const zo_obj& i0, Outs& out,
                  setdiff_options& options);

// Sparse A by sparse B; a is the first operand as given (its shape decides
// the orientation, its zeros which entry of c0 stands for zero).
template <int A, int B>
void setdiff_core(const zo_obj& a, const sparse_matrix<element_t<A>>& pa, const sparse_matrix<element_t<A>>& c0,
                  const sparse_matrix<element_t<B>>& b, const zo_obj& i0, Outs& out, setdiff_options& options);

// Sparse A by dense B.
template <int A, int B>
void setdiff_core(const zo_obj& a, const sparse_matrix<element_t<A>>& pa, const sparse_matrix<element_t<A>>& c0,
                  const matrix<element_t<B>>& b, const zo_obj& i0, Outs& out, setdiff_options& options);

// Dense A by sparse B.
template <int A, int B>
void setdiff_core(const zo_obj& a, const matrix<element_t<A>>& c0, const sparse_matrix<element_t<B>>& b,
                  const zo_obj& i0, Outs& out, setdiff_options& options);

// The text path: the strings (rows of strings) of c0 that B lacks; slot 0
// becomes a string array, slot 1 the positions.
void setdiff_string_core(matrix<std::string>& c0, const matrix<std::string>& b, const zo_obj& i0, Outs& out,
                         setdiff_options& options);

} // namespace zenvol::sets
