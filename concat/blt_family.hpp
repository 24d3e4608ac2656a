#pragma once
// The block-transfer family as the library uses it: every member is
// instantiated once, in concat/blt.cpp, and nowhere else.
#include "concat/blt.hpp"
#include "frame/classes.hpp"

#define ZV_BLT_MEMBER(D, S) \
    template void blt<D, S>(matrix<D> & dst, long row, long col, const matrix<S>& src);
#define ZV_BLT_DENSE_MEMBER(A, B) ZV_BLT_MEMBER(element_t<A>, element_t<B>)
// The 196 dense pairs, then the three same-class members of other arrays.
#define ZV_BLT_FAMILY(PREFIX)                                            \
    ZV_FOR_PAIRS(DENSE, DENSE, PREFIX ZV_BLT_DENSE_MEMBER)               \
    PREFIX ZV_BLT_MEMBER(W, W) PREFIX ZV_BLT_MEMBER(std::string, std::string) \
    PREFIX ZV_BLT_MEMBER(zo_calendar_duration_elem, zo_calendar_duration_elem)

namespace zenvol {
#ifndef ZV_BLT_DEFINE_FAMILY
ZV_BLT_FAMILY(extern)
#endif
} // namespace zenvol
