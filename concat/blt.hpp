#pragma once
// Block transfers: one array placed into a block of another that the caller
// allocated, starting at (row, col), page by page for the pages both have,
// clipped to the destination, each element converted to the destination's
// class. Nothing outside the block is written.
//
// One template serves every member: the fourteen dense classes among
// themselves, and the same-class members of cells (W), strings and
// calendarDuration elements. concat/blt_family.hpp lists the family and the
// files that instantiate it; other subsystems reach it through its
// declaration in concat/concat.hpp.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "frame/element_rules.hpp"
#include "frame/loops.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

namespace blt_detail {

inline constexpr const char* not_contiguous = "同类 blt 时假定存储连续。请先调用 .contiguous()。";

// Members that copy storage as it is: memmove of whole column runs.
template <class D, class S>
inline constexpr bool moves_bits = std::is_same_v<D, S> && std::is_trivially_copyable_v<D>;

// Members that test both arrays for contiguous storage first.
template <class D, class S>
inline constexpr bool needs_contiguous = moves_bits<D, S> || (std::is_same_v<D, S> && std::is_same_v<D, std::string>);

// Copies of at least this many bytes are split over the team: one thread
// does not saturate the memory bus.
inline constexpr std::size_t parallel_bytes = std::size_t(1) << 22;

// memmove in chunks, one per thread, for large runs.
inline void move_bytes(void* dst, const void* src, std::size_t bytes)
{
    if (bytes < parallel_bytes) {
        std::memmove(dst, src, bytes);
        return;
    }
    // Pieces of whole cache lines.
    constexpr long line = 64;
    const long lines = static_cast<long>((bytes + line - 1) / line);
    frame::split_among_team(lines, [&](long from, long to) {
        const std::size_t first = static_cast<std::size_t>(from) * line;
        const std::size_t last = std::min(bytes, static_cast<std::size_t>(to) * line);
        std::memcpy(static_cast<char*>(dst) + first, static_cast<const char*>(src) + first, last - first);
    });
}

// One element of the block, source class S into destination class D.
template <class D, class S> inline void put(D& to, const S& from)
{
    if constexpr (std::is_same_v<D, W>)
        *to = *from; // the element keeps its own value object and shares the payload
    else if constexpr (std::is_same_v<D, S>)
        to = from;
    else
        to = rules::assign_element<D>(from);
}

// m columns of n elements each: source column j starts at src + j * src_ld,
// its destination at dst + j * dst_ld.
template <class D, class S> void copy_columns(D* dst, long dst_ld, const S* src, long src_ld, long n, long m)
{
    if (n <= 0 || m <= 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(m) * sizeof(D);
    if constexpr (moves_bits<D, S>) {
        if (n == dst_ld && n == src_ld) {
            // Whole columns on both sides: the block is one run (source and
            // destination are different arrays, so the chunks never overlap).
            move_bytes(dst, src, bytes);
            return;
        }
    }
    // Column by column; large blocks spread their columns over the team.
    // Texts and values stay on this thread: what a helper copied or replaced would be freed into its heap.
    const int team = std::is_trivially_copyable_v<D> && bytes >= parallel_bytes ? frame::length_team(n * m) : 1;
    frame::split_on_team(m, team, std::max(1L, frame::piece_elements / n), [&](long first, long last) {
        for (long j = first; j < last; ++j) {
            D* to = dst + j * dst_ld;
            const S* from = src + j * src_ld;
            if constexpr (moves_bits<D, S>) {
                if (n == 1)
                    *to = *from;
                else
                    std::memmove(to, from, static_cast<std::size_t>(n) * sizeof(D));
            } else {
                for (long i = 0; i < n; ++i)
                    put(to[i], from[i]);
            }
        }
    });
}

} // namespace blt_detail

template <class D, class S> void blt(matrix<D>& dst, long row, long col, const matrix<S>& src)
{
    // Tested before the extent, so an empty block is refused the same way.
    if constexpr (blt_detail::needs_contiguous<D, S>)
        if (!dst.is_contiguous() || !src.is_contiguous())
            throw std::runtime_error(blt_detail::not_contiguous);
    const long row_end = std::min(row + src.rows(), dst.rows());
    const long col_end = std::min(col + src.cols(), dst.cols());
    const long pages = std::min(dst.pages(), src.pages());
    if (pages <= 0 || col_end <= col || row_end <= row)
        return;
    const long n = row_end - row, m = col_end - col;
    const long dst_col = dst.strides()[1], src_col = src.strides()[1];
    const long dst_page = dst.ndims() > 2 ? dst.strides()[2] : 0;
    const long src_page = src.ndims() > 2 ? src.strides()[2] : 0;
    const long dst_row = dst.strides()[0], src_row = src.strides()[0];
    if (dst_row != 1 || src_row != 1) {
        // Storage with a row stride: element by element through the strides.
        for (long p = 0; p < pages; ++p)
            for (long c = 0; c < m; ++c)
                for (long i = 0; i < n; ++i)
                    blt_detail::put(dst.data()[p * dst_page + (col + c) * dst_col + (row + i) * dst_row],
                                    src.data()[p * src_page + c * src_col + i * src_row]);
        return;
    }
    for (long p = 0; p < pages; ++p)
        blt_detail::copy_columns(dst.data() + p * dst_page + col * dst_col + row, dst_col,
                                 src.data() + p * src_page, src_col, n, m);
}

} // namespace zenvol
