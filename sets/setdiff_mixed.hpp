#pragma once
// The set-difference cores whose first operand is floating, complex, char or
// logical, or whose operands include a sparse one. setdiff's driver has
// already reduced A to U = unique(A) with its positions ia; a core removes
// from U every element (or row, under "row"/"rows") that occurs in B, keeps
// U's order, writes the survivors to output 0 and their ia entries, as a new
// double value, to output 1 when there is a second slot.
#include <cstdint>
#include <map>
#include <string>

#include "frame/classes.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::sets::difference {

using options = std::map<std::string, int>;

// Dense U and dense B: output 0 keeps its value object and follows U's
// orientation (a row when U has one row or under "legacy").
template <class U, class B>
void dense_core(const matrix<U>& u, const matrix<B>& b, const V& ia, Outs& out, options& opt);

// Sparse U (of the sparse first operand a, whose payload is ap) and dense B;
// output 0 becomes a new sparse value.
template <class U, class B>
void sparse_dense_core(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const matrix<B>& b,
                       const V& ia, Outs& out, options& opt);

// Dense U and sparse B; output 0 keeps its value object.
template <class U, class B>
void dense_sparse_core(const V& a, const matrix<U>& u, const sparse_matrix<B>& b, const V& ia, Outs& out,
                       options& opt);

// Sparse U and sparse B; rows compare by their stored entries.
template <class U, class B>
void sparse_sparse_core(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const sparse_matrix<B>& b,
                        const V& ia, Outs& out, options& opt);

} // namespace zenvol::sets::difference

// Explicit instances, one macro per family, for class codes UC and BC.
#define ZV_SETDIFF_MIXED_DENSE_CORE(UC, BC)                                                                    \
    template void zenvol::sets::difference::dense_core(const zenvol::matrix<zenvol::element_t<UC>>&,    \
                                                       const zenvol::matrix<zenvol::element_t<BC>>&,    \
                                                       const zenvol::V&, zenvol::Outs&,                 \
                                                       zenvol::sets::difference::options&);
#define ZV_SETDIFF_MIXED_SPARSE_DENSE_CORE(UC, BC)                                                              \
    template void zenvol::sets::difference::sparse_dense_core(                                           \
        const zenvol::V&, const zenvol::sparse_matrix<zenvol::element_t<UC>>&,                           \
        const zenvol::sparse_matrix<zenvol::element_t<UC>>&, const zenvol::matrix<zenvol::element_t<BC>>&, \
        const zenvol::V&, zenvol::Outs&, zenvol::sets::difference::options&);
#define ZV_SETDIFF_MIXED_DENSE_SPARSE_CORE(UC, BC)                                                                  \
    template void zenvol::sets::difference::dense_sparse_core(                                               \
        const zenvol::V&, const zenvol::matrix<zenvol::element_t<UC>>&,                                      \
        const zenvol::sparse_matrix<zenvol::element_t<BC>>&, const zenvol::V&, zenvol::Outs&,                \
        zenvol::sets::difference::options&);
#define ZV_SETDIFF_MIXED_SPARSE_SPARSE_CORE(UC, BC)                                                             \
    template void zenvol::sets::difference::sparse_sparse_core(                                          \
        const zenvol::V&, const zenvol::sparse_matrix<zenvol::element_t<UC>>&,                           \
        const zenvol::sparse_matrix<zenvol::element_t<UC>>&,                                             \
        const zenvol::sparse_matrix<zenvol::element_t<BC>>&, const zenvol::V&, zenvol::Outs&,            \
        zenvol::sets::difference::options&);

// The sparse first operands in two halves, for two instantiation units.
#define ZV_SETDIFF_SPARSE_REAL_CLASSES(X, ...) \
    ZV_EACH(X, tc_sparse_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_single, __VA_ARGS__)
#define ZV_SETDIFF_SPARSE_OTHER_CLASSES(X, ...)                                                    \
    ZV_EACH(X, tc_sparse_complex_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_complex_single, __VA_ARGS__) \
    ZV_EACH(X, tc_sparse_logical, __VA_ARGS__)
