// The sparse subscript descriptor: one or two subscripts of a sparse A turned
// into index triplets sorted by their position in A.
#include <algorithm>
#include <numeric>

#include "frame/frame.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "indexing/sparse_subscript_info.hpp"

namespace zenvol {

namespace {

using positions = std::vector<long>;

// One subscript after parsing: positions in subscript order and the kind the parser reported. The
// callers below test colon() before they use pos, since a colon is handled by its mode and not by
// a list. top() is -1 for an empty list, so top() + 1 gives an extent of 0 and a test for growth
// fails by itself.
struct parsed {
    positions pos;
    std::int32_t kind = mode_none;
    bool colon() const { return kind == mode_colon; }
    long count() const { return static_cast<long>(pos.size()); }
    long top() const { return pos.empty() ? -1 : *std::max_element(pos.begin(), pos.end()); }
};

// Reads and deletions pass check = true with the extent being indexed. Assignments pass false and
// 0, because a position past the end is legal there and makes A grow.
parsed parse(const zo_obj& sub, bool check, long bound)
{
    parsed p;
    parse_subscript(p.pos, sub, p.kind, check, bound);
    return p;
}

// Product of the dimensions after the first.
long trailing_extent(const dim_vec& d) { return folded_extent(d, 1); }

// A stable sort keeps triplets with equal pos in subscript order, which assignments ask for
// because a repeated position may carry several values of B. Reads can do without it: each triplet
// names its own place in the result, so duplicates may come in either order.
void sort_by_pos(std::vector<index_triplet>& t, bool stable)
{
    auto by_pos = [](const index_triplet& x, const index_triplet& y) { return x.pos < y.pos; };
    if (stable)
        std::stable_sort(t.begin(), t.end(), by_pos);
    else
        std::sort(t.begin(), t.end(), by_pos);
}

// Triplets over a list of positions, in list order, for A(:,c) and A(r,:):
// the list index becomes the result's (or B's) column or row.
void line_triplets(sparse_subscript_info& info, const positions& pos, bool columns, bool stable)
{
    // The list indices are sorted, not the positions, so that each triplet still knows its place
    // in the subscript. Positions {5, 2, 5} sorted stably give the order 1, 0, 2, and with columns
    // set the triplets {-1, 1, 2}, {-1, 0, 5}, {-1, 2, 5}.
    const long n = static_cast<long>(pos.size());
    std::vector<long> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0L);
    auto by_pos = [&](long x, long y) { return pos[x] < pos[y]; };
    if (stable)
        std::stable_sort(order.begin(), order.end(), by_pos);
    else
        std::sort(order.begin(), order.end(), by_pos);
    info.triplets.reserve(order.size());
    for (long k : order)
        info.triplets.push_back(columns ? index_triplet{-1, k, pos[k]} : index_triplet{k, -1, pos[k]});
}

// Triplets (k mod shape rows, k div shape rows, p_k) for every position.
void shaped_triplets(sparse_subscript_info& info, const positions& pos, long shape_rows)
{
    // shape_rows must be nonzero whenever pos is not empty, as it divides k. With shape_rows = 2,
    // k = 3 lands in row 1, column 1. The triplets come out in subscript order, so callers sort
    // them unless the positions already ascend.
    const long n = static_cast<long>(pos.size());
    info.triplets.reserve(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        info.triplets.push_back({k % shape_rows, k / shape_rows, pos[k]});
}

// On entry other_rows and other_cols hold the size of the subscript itself, set by
// analyze_sparse_subscripts. That is the default shape of the result, and the branches below
// replace it where the shape of A decides instead.
void read_one(sparse_subscript_info& info, const zo_obj& s1)
{
    const long rows = info.rows, cols = info.cols;
    const parsed p = parse(s1, true, rows * cols);
    info.mode = p.kind;
    // A(:) needs no triplets: the kernel walks the stored entries and the result is one column of
    // rows * cols.
    if (p.colon()) {
        info.other_rows = rows * cols;
        info.other_cols = 1;
        return;
    }
    info.mode = mode_linear;
    // A subscript with more than two dimensions is folded to two, since the result is a sparse
    // matrix: 2x3x4 gives a 2x12 result.
    const dim_vec& sd = s1.base()->dims();
    if (sd.size() > 2)
        info.other_cols = trailing_extent(sd);
    const long n = p.count();
    const bool s_vector = s1.base()->rows() == 1 || s1.base()->cols() == 1;
    // With nothing selected only the shape is left to settle. An empty mask gives 0x0, an empty
    // vector subscript follows a row or column A as 1x0 or 0x1, and otherwise the subscript's own
    // shape stays.
    if (n == 0) {
        if (p.kind == mode_logical) {
            info.other_rows = info.other_cols = 0;
        } else if (rows == 1 && cols != 1 && s_vector) {
            info.other_rows = 1;
            info.other_cols = 0;
        } else if (cols == 1 && rows != 1 && s_vector) {
            info.other_rows = 0;
            info.other_cols = 1;
        }
        return;
    }
    bool as_row;
    // A mask gives a vector whatever its shape: a row if A is a row, or if A is not a column and
    // the mask has one row; otherwise a column.
    if (p.kind == mode_logical) {
        // A subscript that is itself a matrix gives the result its own shape, whatever the shape
        // of A.
        as_row = rows == 1 || (cols != 1 && s1.base()->rows() == 1);
    } else if (s1.base()->rows() >= 2 && info.other_cols > 1) {
        shaped_triplets(info, p.pos, info.other_rows);
        sort_by_pos(info.triplets, false);
        return;
    } else if (rows == 1) {
        as_row = true;
    } else if (rows == 0 || cols < 2) {
        // Reached when A is a matrix and the subscript a vector: the result keeps the subscript's
        // orientation, so its size is used as it stands.
        as_row = false;
    } else {
        shaped_triplets(info, p.pos, info.other_rows);
        sort_by_pos(info.triplets, false);
        return;
    }
    // The vector result follows as_row and not the subscript: a 5x1 A read with a 1x3 subscript
    // gives 3x1, with position k going to row k.
    info.other_rows = as_row ? 1 : n;
    info.other_cols = as_row ? n : 1;
    shaped_triplets(info, p.pos, info.other_rows);
    // The positions of a mask are taken to ascend already, so the sort is skipped. read_positions
    // depends on that order, as it never steps back in the triplets.
    if (p.kind != mode_logical)
        sort_by_pos(info.triplets, false);
}

void read_two(sparse_subscript_info& info, const zo_obj& s1, const zo_obj& s2)
{
    // A(:,c) is settled before the general parse so that the positions go straight into
    // col_positions. They stay in subscript order, duplicates included, because read_columns
    // copies column k of the result from col_positions[k].
    if (internal::is_colon(s1) && !internal::is_colon(s2)) {
        info.mode = mode_colon_cols;
        std::int32_t kind = mode_none;
        parse_subscript(info.col_positions, s2, kind, true, info.cols);
        info.other_rows = info.rows;
        info.other_cols = static_cast<long>(info.col_positions.size());
        return;
    }
    parsed r = parse(s1, true, info.rows), c = parse(s2, true, info.cols);
    if (r.colon() && c.colon()) {
        info.mode = mode_colon_colon;
    } else if (c.colon()) {
        info.mode = mode_rows_colon;
        // The row triplets are sorted once and then merged with every non-empty column of A by
        // read_rows, which needs them ascending.
        line_triplets(info, r.pos, false, false);
        info.other_rows = r.count();
        info.other_cols = info.cols;
    } else {
        info.mode = mode_rows_cols;
        info.other_rows = r.count();
        info.other_cols = c.count();
        // No triplets are made here, as there would be one for each pair of row and column.
        // read_block looks the stored entries up from the two lists instead.
        info.row_positions.assign(r.pos.begin(), r.pos.end());
        info.col_positions.assign(c.pos.begin(), c.pos.end());
    }
}

// Distinct ascending positions, one triplet each.
long unique_triplets(sparse_subscript_info& info, positions pos)
{
    // Duplicates must go before counting, because callers subtract the returned count from A's
    // size: deleting columns {3, 1, 3} removes two columns, not three.
    sort_unique_positions(pos);
    info.triplets.reserve(pos.size());
    for (long p : pos)
        info.triplets.push_back({-1, -1, p});
    return static_cast<long>(pos.size());
}

// On return rows and cols hold the size after the deletion, while pos in the triplets is still
// linear in A's old shape.
void delete_one(sparse_subscript_info& info, const zo_obj& s1)
{
    const long rows = info.rows, cols = info.cols;
    parsed p = parse(s1, true, rows * cols);
    info.mode = p.kind;
    if (p.colon())
        return;
    info.mode = mode_linear;
    const long m = unique_triplets(info, std::move(p.pos));
    if (rows * cols == 0)
        return;
    // A column stays a column; a row or a matrix becomes a row, also when nothing is deleted.
    if (cols == 1) {
        info.rows = rows - m;
    } else {
        // Deleting 2 elements of a 4x3 A leaves a 1x10 row.
        info.rows = 1;
        info.cols = rows * cols - m;
    }
}

// A deletion along one dimension shrinks that dimension by the number of distinct positions. With
// two colons, or with none, the mode is set and the size left as it was.
void delete_two(sparse_subscript_info& info, const zo_obj& s1, const zo_obj& s2)
{
    parsed r = parse(s1, true, info.rows), c = parse(s2, true, info.cols);
    if (r.colon() && c.colon())
        info.mode = mode_colon_colon;
    else if (r.colon()) {
        info.mode = mode_colon_cols;
        info.cols -= unique_triplets(info, std::move(c.pos));
    } else if (c.colon()) {
        info.mode = mode_rows_colon;
        info.rows -= unique_triplets(info, std::move(r.pos));
    } else {
        info.mode = mode_rows_cols;
    }
}

void assign_one(sparse_subscript_info& info, const zo_obj& s1, const zo_obj& b)
{
    parsed p = parse(s1, false, 0);
    info.mode = p.kind;
    if (p.colon())
        return;
    const long n = p.count();
    // A scalar B has no coordinate to record, so row and col are -1 and any number of positions is
    // accepted.
    if (b.base()->is_scalar()) {
        info.triplets.reserve(static_cast<std::size_t>(n));
        for (long q : p.pos)
            info.triplets.push_back({-1, -1, q});
    } else {
        const dim_vec& bd = b.base()->dims();
        if (bd.size() > 2)
            info.other_cols = trailing_extent(bd);
        const long b_rows = b.base()->rows();
        // Besides matching the counts, this keeps shaped_triplets from dividing by zero: when n >
        // 0 the product can only equal n if b_rows is nonzero.
        if (b_rows * info.other_cols != n)
            frame::user_error(msg::size_mismatch);
        shaped_triplets(info, p.pos, b_rows);
    }
    if (p.kind != mode_logical)
        sort_by_pos(info.triplets, true);
    info.mode = mode_linear;
    const long top = p.top();
    // An empty subscript has top -1 and never grows A.
    if (top < 0 || top < info.rows * info.cols)
        return;
    const long rows = info.rows, cols = info.cols;
    // Growth is refused for a matrix. For a vector or an empty A the linear positions in the
    // triplets mean the same element before and after growing, so they need no update.
    if (rows >= 2 && cols >= 2)
        frame::user_error(msg::ambiguous_growth);
    // A column grows downwards, anything else becomes a row: with top = 4, a 3x1 A becomes 5x1,
    // and a 1x3 or 0x0 A becomes 1x5.
    if (cols == 1 && rows != 1) {
        info.rows = top + 1;
    } else {
        info.rows = 1;
        info.cols = top + 1;
    }
}

void assign_two(sparse_subscript_info& info, const zo_obj& s1, const zo_obj& s2, const zo_obj& b)
{
    parsed r = parse(s1, false, 0), c = parse(s2, false, 0);
    const long b_rows = info.other_rows, b_cols = info.other_cols;
    // A 0x0 target has no extent for a colon to span, so the colon's length is taken from B.
    const bool empty_target = info.rows == 0 && info.cols == 0;
    if (r.colon() && c.colon()) {
        info.mode = mode_colon_colon;
        return;
    }
    if (r.colon()) {
        info.mode = mode_colon_cols;
        // Several columns take B's rows; one column takes a vector B whole.
        if (empty_target)
            info.rows = c.count() == 1 && b_rows == 1 ? b_cols : b_rows;
        if (c.count() > 0) {
            line_triplets(info, c.pos, true, true);
            info.cols = std::max(info.cols, c.top() + 1);
        }
        // The grown size must be representable: the kernels count its elements.
        (void)dims_product(dim_vec{info.rows, info.cols});
        return;
    }
    if (c.colon()) {
        info.mode = mode_rows_colon;
        // The same rule for rows: one selected row takes a column B whole, so a 4x1 B assigned to
        // one row of a 0x0 A gives 4 columns.
        if (empty_target)
            info.cols = r.count() == 1 && b_cols == 1 && b_rows != 1 ? b_rows : b_cols;
        if (r.count() > 0) {
            line_triplets(info, r.pos, false, true);
            info.rows = std::max(info.rows, r.top() + 1);
        }
        (void)dims_product(dim_vec{info.rows, info.cols});
        return;
    }
    info.mode = mode_rows_cols;
    const long nr = r.count(), nc = c.count();
    const bool single = nr == 1 || nc == 1;
    const long b_numel = b.base()->numel();
    // A one-row or one-column selection takes a vector B of either orientation with the right
    // count, so A(2,[1 4 6]) accepts 3x1 as well as 1x3. Otherwise B must match the selection's
    // shape or be a single element.
    const bool fits = single && (b_rows == 1 || b_cols == 1) ? b_numel == 1 || b_numel == nr * nc
                                                              : (b_rows == nr && b_cols == nc) || b_numel == 1;
    if (!fits)
        frame::user_error(msg::size_mismatch);
    // The size must be final before the triplets are made, since pos is linear in the grown A. If
    // a 3x3 A grows to 5 rows, row 4 of column 1 is position 4 + 5 * 1 = 9.
    if (nr > 0)
        info.rows = std::max(info.rows, r.top() + 1);
    if (nc > 0)
        info.cols = std::max(info.cols, c.top() + 1);
    (void)dims_product(dim_vec{info.rows, info.cols});
    info.triplets.reserve(static_cast<std::size_t>(nr * nc));
    for (long j = 0; j < nc; ++j)
        for (long i = 0; i < nr; ++i)
            info.triplets.push_back({i, j, r.pos[i] + info.rows * c.pos[j]});
    // A vector B fills a one-row or one-column selection in its own order.
    if (single && b_rows >= 1 && b_cols >= 1 && (nr != b_rows || nc != b_cols))
        for (std::size_t k = 0; k < info.triplets.size(); ++k) {
            // k counts the selection in column-major order and is turned into a coordinate of B:
            // for a 1x3 selection and a 3x1 B, k = 2 changes from (0, 2) to (2, 0). This has to
            // precede the sort, after which k no longer follows the subscripts.
            info.triplets[k].row = static_cast<long>(k) % b_rows;
            info.triplets[k].col = static_cast<long>(k) / b_rows;
        }
    sort_by_pos(info.triplets, true);
}

} // namespace

// A read has no value at the end, so two inputs mean one subscript; in the deletion and assignment
// forms below it takes three.
void analyze_sparse_read(sparse_subscript_info& info, const Ins& in)
{
    if (in.size() == 2)
        read_one(info, *in[1]);
    else
        read_two(info, *in[1], *in[2]);
}

void analyze_sparse_delete(sparse_subscript_info& info, const Ins& in)
{
    if (in.size() == 3)
        delete_one(info, *in[1]);
    else
        delete_two(info, *in[1], *in[2]);
}

void analyze_sparse_assign(sparse_subscript_info& info, const Ins& in)
{
    if (in.size() == 3)
        assign_one(info, *in[1], *in.back());
    else
        assign_two(info, *in[1], *in[2], *in.back());
}

void analyze_sparse_subscripts(sparse_subscript_info& info, const Ins& in, int request)
{
    object_rows_cols(*in.front(), info.rows, info.cols);
    // For an assignment the last input is B. For a read it is the last subscript, whose size
    // read_one takes as the default shape of the result.
    object_rows_cols(*in.back(), info.other_rows, info.other_cols);
    if (request == 1) {
        info.is_read = true;
        if (in.size() < 2)
            frame::user_error(msg::no_subscript);
        return analyze_sparse_read(info, in);
    }
    if (in.size() < 3)
        frame::user_error(msg::no_subscript);
    // The value decides between deletion and assignment, and it must be known before the
    // subscripts are parsed: a deletion checks them against A's size, an assignment lets them
    // exceed it.
    info.is_delete = is_deletion_value(*in.back());
    if (info.is_delete)
        analyze_sparse_delete(info, in);
    else
        analyze_sparse_assign(info, in);
}

} // namespace zenvol
