#pragma once
// The one algorithm of dense indexed assignment; members differ only in the
// element conversion rules::assign_element<T>(U).
#include <algorithm>
#include <type_traits>

#include "frame/classes.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "indexing/index_assign.hpp"
#include "indexing/messages.hpp"

namespace zenvol {

namespace assign_detail {

[[noreturn]] inline void mismatch() { frame::user_error(msg::size_mismatch); }

inline bool is_vector(long rows, long cols) { return rows == 1 || cols == 1; }

// How the target grows: new elements take the payload's own fill, or an
// explicit one (the missing instant NaN of a datetime array).
template <class T> struct growth {
    const T* fill = nullptr;
    void keep(matrix<T>& a, const dim_vec& d) const
    {
        if (fill)
            a.conservative_resize(d, *fill);
        else
            a.conservative_resize(d);
    }
    void fresh(matrix<T>& a, const dim_vec& d) const
    {
        if (fill)
            a.resize(d, *fill);
        else
            a.resize(d);
    }
};

template <class T> matrix<T> unfilled(const dim_vec& dims)
{
    if constexpr (std::is_trivially_copyable_v<T>)
        return matrix<T>(dims, uninitialized);
    else
        return matrix<T>(dims);
}

// Removes the listed elements; the kept ones close up in storage order.
template <class T> void delete_elements(matrix<T>& a, const subscript_info& info, const growth<T>& g)
{
    const dim_vec& dims = info.shape_dims();
    const position_list& pos = info.positions;
    if (info.mode == mode_whole || pos.empty()) {
        g.keep(a, dims);
        a.compress_dims();
        return;
    }
    if (info.mode != mode_nd)
        frame::user_error(msg::invalid_mode);
    const long n = a.numel(), npos = static_cast<long>(pos.size());
    for (long k = 0; k < npos; ++k)
        if (pos[k] < 0 || pos[k] >= n || (k > 0 && pos[k] <= pos[k - 1]))
            descriptor_misfit();
    if (dims_product(dims) != n - npos)
        descriptor_misfit();
    matrix<T> kept = unfilled<T>(dims);
    T* src = a.data();
    T* dst = kept.data();
    long from = 0;
    for (long p : pos) {
        dst = std::move(src + from, src + p, dst);
        from = p + 1;
    }
    std::move(src + from, src + n, dst);
    a = std::move(kept);
    a.compress_dims();
}

// The shape of the value as the checks read it.
struct value_shape {
    long rows, cols, ndims, numel;
    bool scalar() const { return numel == 1; }
};

// ---- checks and resizes: they depend on the target class only ------------------

// A(:) = B, A(:,:) = B and A(:,...,:) = B into an existing target.
template <class T> void prepare_whole(matrix<T>& a, const value_shape& b, const subscript_info& info, const growth<T>& g)
{
    const dim_vec& dims = info.shape_dims();
    if (!b.scalar()) {
        const bool fits = info.mode == mode_colon_colon
                              ? b.rows == info.shape_rows() && b.cols == info.shape_cols()
                              : b.numel == a.numel();
        if (!fits || b.numel != dims_product(dims))
            mismatch();
    }
    g.keep(a, dims);
}

// A(:) = B on an undefined variable: always a row.
template <class T> void prepare_new_row(matrix<T>& a, const value_shape& b, const growth<T>& g)
{
    if (!(b.ndims == 2 && ((b.rows == 1 && b.cols > 0) || (b.cols == 1 && b.rows > 0))))
        frame::user_error(msg::value_not_vector);
    g.fresh(a, dim_vec{1, b.numel});
}

// A(:,:) = B and A(:,...,:) = B on an undefined variable: the shape was taken from B.
template <class T>
void prepare_new_copy(matrix<T>& a, const value_shape& b, const subscript_info& info, const growth<T>& g)
{
    const dim_vec& dims = info.shape_dims();
    if (b.numel > dims_product(dims))
        mismatch();
    g.fresh(a, dims);
    a.compress_dims();
}

// The extent a vector value spread over several lines must meet across them:
// the target's own, or for an empty 0-by-0 target the one taken from the value.
template <class T> long current_extent(const matrix<T>& a, long own, long described)
{
    return a.rows() == 0 && a.cols() == 0 ? described : own;
}

// A(:,c) = B and A(r,:) = B: the listed lines (columns, or rows) take the
// value as a block of (extent along a line) x (number of lines), or its mirror.
template <class T>
void prepare_lines(matrix<T>& a, const value_shape& b, const subscript_info& info, bool columns, const growth<T>& g)
{
    const long npos = static_cast<long>(info.positions.size());
    const long rows = info.shape_rows(), cols = info.shape_cols();
    const long along = columns ? rows : cols, across = columns ? cols : rows;
    if (!b.scalar()) {
        bool fits;
        if (is_vector(b.rows, b.cols))
            fits = npos == 1 ? along == b.numel
                             : current_extent(a, columns ? a.rows() : a.cols(), along) == 1 && npos == b.numel;
        else
            fits = npos == (columns ? b.cols : b.rows) && along == (columns ? b.rows : b.cols);
        if (!fits || along * npos != b.numel)
            mismatch();
    }
    require_positions_below(info.positions, across);
    g.keep(a, dim_vec{rows, cols});
}

// A(r,c) = B, A(i) = B, A(i,j,k,...) = B: one value element per position.
template <class T>
void prepare_positions(matrix<T>& a, const value_shape& b, const subscript_info& info, const growth<T>& g)
{
    const dim_vec& dims = info.shape_dims();
    if (!b.scalar() && b.numel != static_cast<long>(info.positions.size()))
        mismatch();
    require_positions_below(info.positions, dims_product(dims));
    g.keep(a, dims);
}

// ---- writes of one converted scalar ----------------------------------------------

// Storage is contiguous column-major (stride 1 down a column), so a listed
// column is one run and a listed row a scatter with offset c * stride1.
template <class T> void fill_columns(matrix<T>& a, const position_list& cols, const T& x)
{
    const long r_count = a.rows(), s1 = a.strides()[1];
    for (long p : cols)
        std::fill_n(a.data() + p * s1, r_count, x);
}

// Random positions wait on memory: the stores ask for their lines a little ahead.
inline constexpr long store_lookahead = 16;

template <class T> void fill_positions(T* d, const position_list& pos, const T& x)
{
    const long n = static_cast<long>(pos.size());
    for (long k = 0; k < n; ++k) {
        if (k + store_lookahead < n)
            __builtin_prefetch(d + pos[k + store_lookahead], 1);
        d[pos[k]] = x;
    }
}

template <class T> void fill_rows(matrix<T>& a, const position_list& rows, const T& x)
{
    const long c_count = a.cols(), s1 = a.strides()[1];
    for (long c = 0; c < c_count; ++c)
        fill_positions(a.data() + c * s1, rows, x);
}

// ---- writes of converted value elements: the only code per pair of classes -----

template <class T, class U> [[gnu::noinline]] void convert_into(T* dst, const U* src, long n)
{
    if constexpr (std::is_same_v<T, U>)
        std::copy_n(src, n, dst);
    else
        std::transform(src, src + n, dst, [](const U& u) { return rules::assign_element<T>(u); });
}

template <class T, class U> [[gnu::noinline]] void scatter_into(T* dst, const position_list& pos, const U* src)
{
    const long n = static_cast<long>(pos.size());
    for (long k = 0; k < n; ++k) {
        if (k + store_lookahead < n)
            __builtin_prefetch(dst + pos[k + store_lookahead], 1);
        dst[pos[k]] = rules::assign_element<T>(src[k]);
    }
}

template <class T, class U>
void assign(matrix<T>& a, const matrix<U>& b, const subscript_info& info, const bool& target_existed,
            const growth<T>& g)
{
    if (info.is_delete) {
        delete_elements(a, info, g);
        return;
    }
    const value_shape shape{b.rows(), b.cols(), b.ndims(), b.numel()};
    const U* v = b.data();
    const position_list& pos = info.positions;
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        if (!target_existed) {
            if (info.mode == mode_colon)
                prepare_new_row(a, shape, g);
            else
                prepare_new_copy(a, shape, info, g);
            convert_into(a.data(), v, shape.numel);
            return;
        }
        prepare_whole(a, shape, info, g);
        if (shape.scalar())
            std::fill_n(a.data(), a.numel(), rules::assign_element<T>(v[0]));
        else
            convert_into(a.data(), v, shape.numel);
        return;
    case mode_colon_cols: {
        prepare_lines(a, shape, info, true, g);
        if (shape.scalar())
            return fill_columns(a, pos, rules::assign_element<T>(v[0]));
        const long r_count = a.rows(), s1 = a.strides()[1];
        for (std::size_t k = 0; k < pos.size(); ++k)
            convert_into(a.data() + pos[k] * s1, v + static_cast<long>(k) * r_count, r_count);
        return;
    }
    case mode_rows_colon: {
        prepare_lines(a, shape, info, false, g);
        if (shape.scalar())
            return fill_rows(a, pos, rules::assign_element<T>(v[0]));
        const long c_count = a.cols(), s1 = a.strides()[1], npos = static_cast<long>(pos.size());
        for (long c = 0; c < c_count; ++c)
            scatter_into(a.data() + c * s1, pos, v + c * npos);
        return;
    }
    case mode_rows_cols:
    case mode_linear:
    case mode_nd:
        prepare_positions(a, shape, info, g);
        if (shape.scalar())
            return fill_positions(a.data(), pos, rules::assign_element<T>(v[0]));
        return scatter_into(a.data(), pos, v);
    default: frame::user_error(msg::invalid_mode);
    }
}

} // namespace assign_detail

template <class T, class U>
void index_assign(matrix<T>& a, const matrix<U>& b, const subscript_info& info, const bool& target_existed)
{
    assign_detail::assign(a, b, info, target_existed, assign_detail::growth<T>{});
}

} // namespace zenvol

// One member of the explicit instantiation list: target class T, value class U.
#define ZV_INDEX_ASSIGN(T, U)                                                                          \
    template void index_assign<element_t<T>, element_t<U>>(matrix<element_t<T>>&, const matrix<element_t<U>>&, \
                                                           const subscript_info&, const bool&);
