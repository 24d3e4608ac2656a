#pragma once
// Copies a column-major array into a new one whose dimensions are a
// permutation of its own. Dimensions that stay adjacent in the source merge
// into groups, so contiguous runs move as blocks; a plain two-dimensional
// transpose goes through 32-by-32 blocks. The caller validates the order and
// sizes the result; the engine checks nothing.
#include <vector>

#include "shape/elements.hpp"

namespace zenvol::shape {

struct permute_plan {
    long dim_count = 0;
    // Groups 0..last_group are valid, group 0 varying fastest in the result.
    long last_group = 0;
    std::vector<long> group_extents;
    // Source distance between consecutive indices of a group, in elements.
    std::vector<long> group_strides;
    // Groups 0 and 1 read a contiguous block that the result holds transposed.
    bool transpose_2d = false;
};

// dims: the source dimensions, padded to the length of the order; order[i]
// names the source dimension that becomes result dimension i (0-based).
permute_plan make_permute_plan(const std::vector<long>& dims, const std::vector<long>& order);

// Writes groups 0..level of the result sequentially from dst, reading from
// src; returns one past the last element written.
template <class S> S* permute_copy(const permute_plan& plan, const S* src, S* dst, long level);

// dst (cols by rows) = transpose of src (rows by cols, leading dimension rows).
template <class S> S* transpose_tiled(const S* src, S* dst, long rows, long cols);

// Every element table of a moved into r (a value of a's class sized to the result).
inline void permute_elements(const permute_plan& plan, const zo_obj& a, zo_obj& r)
{
    for_each_storage(a, r, [&](const auto* s, auto* d) { permute_copy(plan, s, d, plan.last_group); });
}

} // namespace zenvol::shape
