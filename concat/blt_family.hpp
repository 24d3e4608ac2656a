#pragma once
// The block-transfer family as the library uses it: every member is
// instantiated once, in the lists concat/blt_{signed,unsigned,float,other}.cpp
// (split by destination class so that each compiles quickly), and nowhere
// else. The column copier that every member runs is instantiated with it, for
// the callers that copy blocks of columns themselves (cat along a dimension).
#include "concat/blt.hpp"
#include "frame/classes.hpp"

// PREFIX is extern for the declarations below and empty in the lists
// (ZV_BLT_DENSE_MEMBERS, which pastes it into a name, takes define there).
#define ZV_BLT_MEMBER(PREFIX, D, S)                                                           \
    PREFIX template void blt<D, S>(matrix<D> & dst, long row, long col, const matrix<S>& src); \
    PREFIX template void blt_detail::copy_columns<D, S>(D * dst, long dst_ld, const S* src, long src_ld, long n, long m);
#define ZV_BLT_DENSE_MEMBER(A, B, PREFIX) ZV_BLT_MEMBER(PREFIX, element_t<A>, element_t<B>)
#define ZV_BLT_DENSE_MEMBERS(GROUP, PREFIX) ZV_FOR_PAIRS(GROUP, DENSE, ZV_BLT_DENSE_PAIR_##PREFIX)
#define ZV_BLT_DENSE_PAIR_extern(A, B) ZV_BLT_DENSE_MEMBER(A, B, extern)
#define ZV_BLT_DENSE_PAIR_define(A, B) ZV_BLT_DENSE_MEMBER(A, B, )
// The same-class members of cells (W), strings and calendarDuration elements.
#define ZV_BLT_OTHER_MEMBERS(PREFIX)                                                      \
    ZV_BLT_MEMBER(PREFIX, W, W) ZV_BLT_MEMBER(PREFIX, std::string, std::string) \
    ZV_BLT_MEMBER(PREFIX, zo_calendar_duration_elem, zo_calendar_duration_elem)

namespace zenvol {
// The 196 dense pairs, then the other arrays.
ZV_BLT_DENSE_MEMBERS(DENSE, extern)
ZV_BLT_OTHER_MEMBERS(extern)
} // namespace zenvol
