// A(s) = B on a cell array: the plan of the dense kernels, on element values.
// A vector B spread over several columns (rows) must have the selection's own
// shape here, where a dense target would take either orientation.
#include "indexing/containers.hpp"
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

namespace {

using assign_detail::mismatch;

bool is_vector_value(const cell_array& b) { return b.rows() == 1 || b.cols() == 1; }

// A(:,c) = B (columns) and A(r,:) = B (rows, the mirror image).
void check_lines(const cell_array& b, const subscript_info& info, bool columns)
{
    // One source element fits any selection. Otherwise, with a single line selected, a vector B
    // needs only the right length: for a column of 3 rows, both 1x3 and 3x1 pass.
    const long n = b.numel(), npos = static_cast<long>(info.positions.size());
    if (n == 1)
        return;
    const long along = columns ? info.rows : info.cols;
    if (is_vector_value(b) && npos == 1) {
        if (n != along)
            mismatch();
        return;
    }
    // With several lines selected, orientation counts: 3 rows and 2 chosen columns take a 3x2 B,
    // while a 2x3 B is refused although it also has 6 elements.
    const long b_along = columns ? b.rows() : b.cols(), b_across = columns ? b.cols() : b.rows();
    if (along != b_along || npos != b_across)
        mismatch();
}

} // namespace

void cell_index_assign(zo_obj& target, const zo_obj& value, const subscript_info& info, bool target_existed)
{
    target.copy_on_write(false);
    auto& a = target.get<cell_array>();
    // Deletion leaves before the value is touched, because B is not read in that case.
    if (info.is_delete) {
        assign_detail::delete_elements<W>(a, info, assign_detail::growth<W>{});
        return;
    }
    const auto& b = value.get<cell_array>();
    const long n = b.numel();
    const position_list& pos = info.positions;
    const long npos = static_cast<long>(pos.size());
    // A single source element serves every k; otherwise k counts through B in storage order.
    auto source = [&](long k) -> const W& { return b[n == 1 ? 0 : k]; };
    auto fill_all = [&] {
        for (long k = 0, count = std::min(a.numel(), n == 1 ? a.numel() : n); k < count; ++k)
            store_element(a[k], source(k));
    };
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        if (!target_existed) {
            // A target that did not exist becomes a row, whatever the orientation of B: a 3x1 B
            // gives a 1x3 target.
            if (info.mode == mode_colon) {
                if (b.rows() >= 2 && b.cols() >= 2)
                    frame::user_error(msg::value_not_vector);
                a.resize(1, n);
            } else {
                a.resize(info.dims);
            }
            return fill_all();
        }
        // A(:,:) compares both extents, whereas the other two modes compare only the element
        // count, so B may have another shape there.
        if (info.mode == mode_colon_colon ? !(n == 1 || (info.rows == b.rows() && info.cols == b.cols()))
                                          : !(n == 1 || n == a.numel()))
            mismatch();
        if (n != 1 && n < dims_product(info.dims))
            descriptor_misfit();
        a.conservative_resize(info.dims);
        return fill_all();
    case mode_colon_cols: {
        check_lines(b, info, true);
        // Positions are held against info.cols, the width the resize below gives, and are checked
        // before the target changes.
        require_positions_below(pos, info.cols);
        if (n != 1 && n < info.rows * npos)
            descriptor_misfit();
        a.conservative_resize(info.rows, info.cols);
        // The stride is read after the resize, since growth can change it. With a stride of 3,
        // position 2 starts at element 6.
        const long rows = a.rows(), s1 = a.strides()[1];
        for (long k = 0, next = 0; k < npos; ++k)
            for (long r = 0; r < rows; ++r)
                store_element(a[r + pos[k] * s1], source(next++));
        return;
    }
    case mode_rows_colon: {
        check_lines(b, info, false);
        require_positions_below(pos, info.rows);
        if (n != 1 && n < info.cols * npos)
            descriptor_misfit();
        a.conservative_resize(info.rows, info.cols);
        const long cols = a.cols(), s1 = a.strides()[1];
        // Columns form the outer loop so that next follows B's column order: rows 0 and 2 of
        // column 0 are filled before column 1.
        for (long c = 0, next = 0; c < cols; ++c)
            for (long k = 0; k < npos; ++k)
                store_element(a[pos[k] + c * s1], source(next++));
        return;
    }
    case mode_rows_cols:
    case mode_linear:
    case mode_nd:
        if (n != 1 && n != npos)
            mismatch();
        require_positions_below(pos, dims_product(info.dims));
        a.conservative_resize(info.dims);
        // Stores run in subscript order, so a repeated position keeps its last value.
        for (long k = 0; k < npos; ++k)
            store_element(a[pos[k]], source(k));
        return;
    default: frame::user_error(msg::invalid_mode);
    }
}

} // namespace zenvol
