#pragma once
// The per-class sorters that `builtin_sort` dispatches to. C is a dense
// element type (std::string for strings), `datetime`, `duration` or
// `sparse_matrix<T>`; dim is 0-based and below the number of dimensions;
// placement and method are the option codes (0 "auto", 1 "first", 2 "last";
// 0 "auto", 1 "real", 2 "abs"). B goes to slot 0, I to slot 1 when asked.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol::sorting {

template <class C>
void sort_typed(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method);

// Every class with a sorter, each defined in the file of its class group.
#define ZV_SORT_CLASSES(X)                                                                                         \
    X(int8) X(int16) X(int32) X(int64) X(uint8) X(uint16) X(uint32) X(uint64) X(double) X(single)                  \
    X(complex_double) X(complex_single) X(char) X(logical) X(std::string) X(datetime) X(duration)                  \
    X(sparse_matrix<double>) X(sparse_matrix<single>) X(sparse_matrix<complex_double>)                             \
    X(sparse_matrix<complex_single>) X(sparse_matrix<logical>)

#define ZV_SORT_DECLARE(C)                                                                                         \
    template <> void sort_typed<C>(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method);
ZV_SORT_CLASSES(ZV_SORT_DECLARE)
#undef ZV_SORT_DECLARE

// Defines the sorter of class C as a call of its frame's dispatcher.
#define ZV_SORT_DEFINE(C, DISPATCHER)                                                                              \
    template <> void sort_typed<C>(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method) \
    {                                                                                                              \
        DISPATCHER(a, out, dim, ascending, placement, method);                                                     \
    }

} // namespace zenvol::sorting
