#pragma once
// Block transfers: one dense array placed into a block of another that the
// caller allocated, starting at (row, col), page by page for the pages both
// have, clipped to the destination. Nothing outside the block is written.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "zenvol/zenvol.hpp"

namespace zenvol {

template <class D, class S> void blt(matrix<D>& dst, long row, long col, const matrix<S>& src);

// The same-class members move whole column runs; the bits arrive unchanged.
template <class T> void blt_same_class(matrix<T>& dst, long row, long col, const matrix<T>& src)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Tested before the extent, so an empty block is refused the same way.
    if (!dst.is_contiguous() || !src.is_contiguous())
        throw std::runtime_error("同类 blt 时假定存储连续。请先调用 .contiguous()。");
    const long row_end = std::min(row + src.rows(), dst.rows());
    const long col_end = std::min(col + src.cols(), dst.cols());
    const long pages = std::min(dst.pages(), src.pages());
    if (pages <= 0 || col_end <= col || row_end <= row)
        return;
    const long n = row_end - row;
    const long dst_col = dst.strides()[1], src_col = src.strides()[1];
    const long dst_page = dst.ndims() > 2 ? dst.strides()[2] : 0;
    const long src_page = src.ndims() > 2 ? src.strides()[2] : 0;
    for (long p = 0; p < pages; ++p) {
        T* to = dst.data() + p * dst_page + col * dst_col + row;
        const T* from = src.data() + p * src_page;
        if (n == 1) {
            // A row: one element per column, without a call per element.
            for (long c = col; c < col_end; ++c, to += dst_col, from += src_col)
                *to = *from;
            continue;
        }
        for (long c = col; c < col_end; ++c, to += dst_col, from += src_col)
            std::memmove(to, from, static_cast<std::size_t>(n) * sizeof(T));
    }
}

template <> inline void blt<char, char>(matrix<char>& dst, long row, long col, const matrix<char>& src)
{
    blt_same_class(dst, row, col, src);
}

} // namespace zenvol
