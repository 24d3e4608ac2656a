#pragma once
// The kernels of unique, one template per family, instantiated per class in
// the unique_*.cpp files. The front (unique.cpp) hands them a non-empty A.
#include <cstdint>

#include "zenvol/zenvol.hpp"

namespace zenvol::sets {

// Distinct elements of a dense or string A: C (slot 0's payload, empty on
// entry) gets them in sorted or stable order, ia and ic become new double
// values (ia when nout is at least 2, ic when it is 3).
template <class T>
void unique_sorted_stable(const matrix<T>& a, matrix<T>& c, W& ia, W& ic, const bool& legacy, const bool& sorted,
                          const bool& first, std::int64_t nout);

// Distinct rows of a two-dimensional dense or string A; ia is made when nout
// is at least 2, ic when it is 3.
template <class T>
void unique_rows(const matrix<T>& a, matrix<T>& c, W& ia, W& ic, bool sorted, bool first, std::int64_t nout);

// The same for the sparse classes: C is a new heap payload the caller adopts;
// ia and ic are always made.
template <class T>
void unique_sorted_stable(const sparse_matrix<T>& a, sparse_matrix<T>*& c, W& ia, W& ic, const bool& legacy,
                          const bool& sorted, const bool& first);
template <class T>
void unique_rows(const sparse_matrix<T>& a, sparse_matrix<T>*& c, W& ia, W& ic, const bool& sorted,
                 const bool& first);

// The explicit instances of the dense families for class code C.
#define ZV_UNIQUE_DENSE_INSTANCES(C)                                                                             \
    template void unique_sorted_stable(const matrix<element_t<C>>&, matrix<element_t<C>>&, W&, W&, const bool&, \
                                       const bool&, const bool&, std::int64_t);                                 \
    template void unique_rows(const matrix<element_t<C>>&, matrix<element_t<C>>&, W&, W&, bool, bool, std::int64_t);

// The explicit instances of the sparse families for class code C.
#define ZV_UNIQUE_SPARSE_INSTANCES(C)                                                                            \
    template void unique_sorted_stable(const sparse_matrix<element_t<C>>&, sparse_matrix<element_t<C>>*&, W&, W&, \
                                       const bool&, const bool&, const bool&);                                    \
    template void unique_rows(const sparse_matrix<element_t<C>>&, sparse_matrix<element_t<C>>*&, W&, W&,          \
                              const bool&, const bool&);

} // namespace zenvol::sets
