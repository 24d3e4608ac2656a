/*
 * Turns each page of an array by quarter turns counterclockwise. The entry point reads the turn
 * count and chooses a path by type code: dense, struct, string and cell arrays are copied page by
 * page into a new object, and sparse matrices are rebuilt from moved triplets. Both paths reduce
 * the count to 0 to 3 themselves and assign the input as it is when nothing turns.
 */
#include <algorithm>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(rot90,
    "\nrot90 将数组逆时针旋转90°。\n\n    B = rot90(A) 将数组 A 逆时针旋转 90 度。\n\n    B = rot90(A,k)\n"
    "    将数组 A 按逆时针方向旋转 k * 90 度，其中 k 是一个整数。\n\n例子：\n    A = [1 2 3];\n    B = rot90(A)\n\n"
    "    A = [1 2 3];\n    B = rot90(A,3)\n");

namespace {

void rot90_by_kind(const zo_obj& a, long k, zo_obj& result);
template <class T> void rot90_sparse(const zo_obj& a, long k, zo_obj& result);

} // namespace

void builtin_rot90(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    long k = 1;
    if (in.size() == 2) {
        try {
            k = in[1]->as_int();
        } catch (const std::invalid_argument&) {
            frame::user_error(shape_msg::rot90_turns);
        }
    }
    const zo_obj& a = *in[0];
    if (is_dense_code(a.type) || a.type == tc_struct || a.type == tc_string || a.type == tc_cell)
        return rot90_by_kind(a, k, *out[0]);
    frame::dispatch_sparse(
        a.type, [&](auto t) { rot90_sparse<typename decltype(t)::type>(a, k, *out[0]); },
        [&] { frame::user_error(shape_msg::rot90_refused, type_str(a.type)); });
}

namespace {

// Edge of a square block in elements. It changes the order of the copies, not the result.
constexpr long block = 64;

// A quarter turn of one R-by-C page: row r, column c goes to row C-1-c
// (T = 1) or c (T = 3) of column r or R-1-r of the C-by-R result. Square
// blocks keep the source runs and the result's columns in cache together.
template <int T, class S> void quarter_turn(const S* src, S* dst, long rows, long cols)
{
    for (long c0 = 0; c0 < cols; c0 += block)
        for (long r0 = 0; r0 < rows; r0 += block) {
            const long r1 = std::min(rows, r0 + block), c1 = std::min(cols, c0 + block);
            for (long c = c0; c < c1; ++c) {
                const S* s = src + rows * c;
                if constexpr (T == 1) {
                    // Column c fills result row cols-1-c, one result column per source row. In a
                    // 2-by-3 page, source column 0 lands at offsets 2 and 5.
                    S* d = dst + (cols - 1 - c);
                    for (long r = r0; r < r1; ++r)
                        shape::copy_one(d[cols * r], s[r]);
                } else {
                    // Starts in the last result column and walks left: in a 2-by-3 page, source
                    // column 0 lands at offsets 3 and 0.
                    S* d = dst + c + cols * (rows - 1);
                    for (long r = r0; r < r1; ++r)
                        shape::copy_one(d[-cols * r], s[r]);
                }
            }
        }
}

// Page by page; a half turn reverses the page.
template <class S> void rotate_pages(const S* src, S* dst, long rows, long cols, long count, long turn)
{
    // Nonzero whenever count is positive, so the loop below always advances.
    const long page = rows * cols;
    for (long base = 0; base < count; base += page) {
        if (turn == 1)
            quarter_turn<1>(src + base, dst + base, rows, cols);
        else if (turn == 3)
            quarter_turn<3>(src + base, dst + base, rows, cols);
        else
            for (long q = 0; q < page; ++q)
                shape::copy_one(dst[base + page - 1 - q], src[base + q]);
    }
}

void rot90_by_kind(const zo_obj& a, long k, zo_obj& result)
{
    const payload_base& p = *a.base();
    const long rows = p.rows(), cols = p.cols(), count = p.numel();
    // The low two bits also reduce negative counts correctly: -1 & 3 is 3, one clockwise turn.
    const long t = k & 3;
    if (t == 0) {
        result = a;
        return;
    }
    dim_vec d = p.dims();
    if (t != 2)
        std::swap(d[0], d[1]);
    // An empty struct array gains no fields: no element creates one.
    zo_obj r = shape::make_like(a, d);
    if (count > 0)
        shape::for_each_storage(a, r, [&](const auto* s, auto* x) { rotate_pages(s, x, rows, cols, count, t); });
    result = std::move(r);
}

template <class T> void rot90_sparse(const zo_obj& a, long k, zo_obj& result)
{
    const auto& s = a.get<sparse_matrix<T>>();
    const long rows = s.rows(), cols = s.cols();
    const long t = k & 3;
    if (t == 0) {
        result = a;
        return;
    }
    // Entries are gathered in source order, which is not the column order of the result, so the
    // matrix constructor has to arrange them.
    std::vector<triplet<T>> entries;
    entries.reserve(static_cast<std::size_t>(s.nnz()));
    for (long c = 0; c < cols; ++c)
        for (long e = s.jc()[c]; e < s.jc()[c + 1]; ++e) {
            const long r = s.ir()[e];
            // Triplets hold row, column, value. In a 2-by-3 matrix, zero-based (0,2) moves to
            // (0,0) for one turn, (1,0) for two and (2,1) for three.
            if (t == 1)
                entries.push_back({cols - 1 - c, r, s.pr()[e]});
            else if (t == 2)
                entries.push_back({rows - 1 - r, cols - 1 - c, s.pr()[e]});
            else
                entries.push_back({c, rows - 1 - r, s.pr()[e]});
        }
    const bool turned = t != 2;
    result = zo_obj(a.type, std::make_shared<sparse_matrix<T>>(entries, turned ? cols : rows, turned ? rows : cols));
}

} // namespace
} // namespace zenvol
