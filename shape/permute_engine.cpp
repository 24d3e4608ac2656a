/*
 * Plans and runs the copy behind a dimension permutation. make_permute_plan reduces dimensions and
 * order to groups of extent and source stride, and permute_copy recurses from the last group down
 * to group 0, reading with jumps and writing without gaps. When the two innermost groups form a
 * plain transpose, transpose_tiled takes over from level 1.
 */
#include <algorithm>

#include "shape/permute_engine.hpp"

namespace zenvol::shape {

namespace {
constexpr long tile = 32;
}

permute_plan make_permute_plan(const std::vector<long>& dims, const std::vector<long>& order)
{
    const long n = static_cast<long>(dims.size());
    permute_plan plan;
    plan.dim_count = n;
    plan.group_extents.resize(static_cast<std::size_t>(n));
    plan.group_strides.resize(static_cast<std::size_t>(n));
    std::vector<long> stride(static_cast<std::size_t>(n), 1);
    // Column-major strides: dimensions 2, 3, 4 give 1, 2, 6.
    for (long k = 1; k < n; ++k)
        stride[static_cast<std::size_t>(k)] = stride[static_cast<std::size_t>(k - 1)] * dims[static_cast<std::size_t>(k - 1)];
    auto& ext = plan.group_extents;
    auto& str = plan.group_strides;
    for (long i = 0; i < n; ++i) {
        ext[static_cast<std::size_t>(i)] = dims[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        str[static_cast<std::size_t>(i)] = stride[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    }
    // A dimension that continues the previous group in the source joins it.
    std::size_t g = 0;
    // Compacts in place, which is sound because g never passes j. For dimensions 2, 3, 4 and order
    // {2, 0, 1}, the extents 4, 2, 3 with strides 6, 1, 2 become two groups: extent 4 with stride
    // 6, and extent 6 with stride 1.
    for (std::size_t j = 1; j < static_cast<std::size_t>(n); ++j) {
        if (ext[g] * str[g] == str[j]) {
            ext[g] *= ext[j];
        } else {
            ++g;
            ext[g] = ext[j];
            str[g] = str[j];
        }
    }
    plan.last_group = static_cast<long>(g);
    // Entries beyond last_group are leftovers, so g is tested before slot 1 is read. The example
    // above qualifies: stride 1, and 6 equals extent 6.
    plan.transpose_2d = g >= 1 && str[1] == 1 && str[0] == ext[1];
    return plan;
}

template <class S> S* permute_copy(const permute_plan& plan, const S* src, S* dst, long level)
{
    const long extent = plan.group_extents[static_cast<std::size_t>(level)];
    const long stride = plan.group_strides[static_cast<std::size_t>(level)];
    if (level == 0) {
        if (stride == 1) {
            copy_run(dst, src, extent);
        } else {
            for (long i = 0; i < extent; ++i)
                copy_one(dst[i], src[i * stride]);
        }
        return dst + extent;
    }
    if (level == 1 && plan.transpose_2d)
        return transpose_tiled(src, dst, extent, plan.group_extents[0]);
    // The returned dst carries the write position into the next slice; a zero extent writes
    // nothing.
    for (long i = 0; i < extent; ++i, src += stride)
        dst = permute_copy(plan, src, dst, level - 1);
    return dst;
}

// 32-by-32 blocks: each source column run of a block is read once along
// memory while the block's result rows stay in cache; measured faster than
// staging the block in a scratch tile, with the same result.
template <class S> S* transpose_tiled(const S* src, S* dst, long rows, long cols)
{
    for (long r0 = 0; r0 < rows; r0 += tile)
        for (long c0 = 0; c0 < cols; c0 += tile) {
            // The last blocks are cut short: 70 rows split into 32, 32 and 6.
            const long r1 = std::min(rows, r0 + tile), c1 = std::min(cols, c0 + tile);
            for (long c = c0; c < c1; ++c) {
                // Source element (r, c) at c * rows + r goes to r * cols + c: with 6 rows and 4
                // columns, (2, 1) moves from 8 to 9.
                const S* s = src + c * rows;
                S* d = dst + c;
                for (long r = r0; r < r1; ++r)
                    copy_one(d[r * cols], s[r]);
            }
        }
    return dst + rows * cols;
}

#define ZV_PERMUTE_STORAGE(S)                                                                                   \
    template S* permute_copy<S>(const permute_plan&, const S*, S*, long);                                        \
    template S* transpose_tiled<S>(const S*, S*, long, long);
// The templates are defined only in this source, so a further storage type needs its own line here
// to link.
ZV_PERMUTE_STORAGE(uint8)
ZV_PERMUTE_STORAGE(uint16)
ZV_PERMUTE_STORAGE(uint32)
ZV_PERMUTE_STORAGE(uint64)
ZV_PERMUTE_STORAGE(plain_bytes<16>)
ZV_PERMUTE_STORAGE(plain_bytes<40>)
ZV_PERMUTE_STORAGE(std::string)
ZV_PERMUTE_STORAGE(W)
#undef ZV_PERMUTE_STORAGE

} // namespace zenvol::shape
