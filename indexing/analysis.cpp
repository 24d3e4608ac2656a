// Read, deletion and assignment analysis: modes, positions, and the shape of
// the result or of the target after the call.
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "frame/frame.hpp"
#include "indexing/analysis.hpp"
#include "indexing/messages.hpp"

namespace zenvol {

namespace {

using list_vec = std::vector<std::vector<long>>;

// A dimension past the stored ones counts as 1, so a 2-by-3 array asked for its third extent (k =
// 2) gives 1 instead of reading past the end of dims.
long extent(const dim_vec& dims, long k)
{
    return k < static_cast<long>(dims.size()) ? dims[static_cast<std::size_t>(k)] : 1;
}

// The bound of subscript k on the N-d way: the last one spans the folded extent.
long nd_extent(const dim_vec& dims, long k, long nsubs)
{
    return k == nsubs - 1 ? folded_extent(dims, k) : extent(dims, k);
}

std::vector<long> iota_list(long n)
{
    // A negative n is taken as 0 here; cast directly to size_t it would ask for a huge vector.
    std::vector<long> v(static_cast<std::size_t>(std::max(0L, n)));
    std::iota(v.begin(), v.end(), 0L);
    return v;
}

// Reads only the first two extents, so dims must hold at least two. A scalar and empty shapes such
// as 1-by-0 count as vectors too; where more dimensions are possible the caller checks the size
// first.
bool is_vector_shape(const dim_vec& d) { return d[0] == 1 || d[1] == 1; }

// Keeps the order and keeps zero extents: {1, 0, 3} gives {0, 3}. Two shapes whose results are
// equal differ only in where their 1s stand.
std::vector<long> non_singleton(const dim_vec& d)
{
    std::vector<long> e;
    for (long x : d)
        if (x != 1)
            e.push_back(x);
    return e;
}

// The subscripts of the N-d way: per subscript its positions, its kind and
// its largest position (-1 when it has none).
struct nd_lists {
    explicit nd_lists(long nsubs)
        : lists(static_cast<std::size_t>(nsubs)), kinds(static_cast<std::size_t>(nsubs)),
          tops(static_cast<std::size_t>(nsubs), -1)
    {
    }
    // Zero-based positions. The entry of a colon is filled in by the caller with iota_list, once
    // it knows the extent that the colon covers.
    list_vec lists;
    std::vector<std::int32_t> kinds;
    std::vector<long> tops;
};

// Parses every subscript on the N-d way; true when all of them are colons.
bool parse_all(subscript_info& info, const Ins& in, nd_lists& subs, bool check)
{
    bool all_colon = true;
    for (long k = 0; k < info.nsubs; ++k) {
        // in[0] is the indexed object, so subscript k stands at in[k + 1].
        const auto j = static_cast<std::size_t>(k);
        std::int32_t kind = mode_none;
        const long bound = check ? nd_extent(info.dims, k, info.nsubs) : 0;
        subs.tops[j] = parse_subscript(subs.lists[j], *in[j + 1], kind, check, bound);
        subs.kinds[j] = kind;
        // The parse call stands outside this test, so subscripts after the first non-colon are
        // still parsed and bounds-checked.
        all_colon = all_colon && kind == mode_colon;
    }
    return all_colon;
}

// Unchecked subscripts (a read for a chained left side) may reach beyond
// what a linear position can count: that is the length error of a too
// large array, never a wrapped position. tops[k] is the largest entry of
// list k, strides as cumulative_strides gives them.
void require_countable(const std::vector<long>& tops, const dim_vec& strides)
{
    // Adds up the largest linear position term by term: tops {2, 3} with strides {4} reach 2 + 3 *
    // 4 = 14. Both the product and the sum are tested, since either can overflow alone.
    long reach = 0;
    for (std::size_t k = 0; k < tops.size(); ++k) {
        // The first subscript steps by 1, and strides[k - 1] belongs to subscript k. A subscript
        // beyond the strides adds nothing.
        const long stride = k == 0 ? 1 : (k - 1 < strides.size() ? strides[k - 1] : 0);
        long term = 0;
        if (tops[k] > 0 && (__builtin_mul_overflow(tops[k], stride, &term) || __builtin_add_overflow(reach, term, &reach)))
            throw std::length_error("array size exceeds the representable range");
    }
}

// Sets the three fields together, so that other_rows and other_cols always agree with the first
// two entries of the other_dims set here.
void set_other_2d(subscript_info& info, long r, long c)
{
    info.other_rows = r;
    info.other_cols = c;
    info.other_dims = dim_vec{r, c};
}

// ---- reads -------------------------------------------------------------------

void read_one(subscript_info& info, const zo_obj& sub, bool check)
{
    std::int32_t kind = mode_none;
    (void)parse_subscript(info.positions, sub, kind, check, info.rows * info.cols);
    if (kind == mode_colon) {
        info.mode = mode_colon;
        set_other_2d(info, info.rows * info.cols, 1);
        return;
    }
    info.mode = mode_linear;
    // other_dims goes in as the shape of the subscript and comes out as the shape of the result,
    // so it must not be overwritten before this call.
    info.other_dims = linear_read_shape(info, kind, static_cast<long>(info.positions.size()));
    info.other_rows = info.other_dims[0];
    info.other_cols = info.other_dims[1];
}

// Builds column-major positions, rows running fastest. With info.rows = 4, r = {1, 2} and c = {0,
// 2} the result is 1, 2, 9, 10. The stride is info.rows as it stands at the call, so an assignment
// must grow the target first.
void rows_cols_positions(subscript_info& info, const position_list& r, const position_list& c)
{
    const long nr = static_cast<long>(r.size()), nc = static_cast<long>(c.size());
    info.positions.resize(static_cast<std::size_t>(nr * nc));
    long* out = info.positions.data();
    for (long j = 0; j < nc; ++j) {
        const long base = info.rows * c[static_cast<std::size_t>(j)];
        for (long i = 0; i < nr; ++i)
            out[i + j * nr] = r[static_cast<std::size_t>(i)] + base;
    }
}

void read_two(subscript_info& info, const zo_obj& s0, const zo_obj& s1, bool check)
{
    position_list r, c;
    std::int32_t kr = mode_none, kc = mode_none;
    const long top_r = parse_subscript(r, s0, kr, check, info.rows);
    const long top_c = parse_subscript(c, s1, kc, check, info.cols);
    // The counts are taken before the branches below, because c and r are moved into
    // info.positions there and their sizes are needed afterwards.
    const long nr = static_cast<long>(r.size()), nc = static_cast<long>(c.size());
    // Checked subscripts lie within the extents already; only the unchecked ones can give r + rows
    // * c beyond the range of long. With two subscripts the row count is the one stride needed.
    if (!check)
        require_countable({top_r, top_c}, dim_vec{info.rows});
    if (kr == mode_colon && kc == mode_colon) {
        info.mode = mode_colon_colon;
        set_other_2d(info, info.rows, info.cols);
    } else if (kr == mode_colon) {
        info.mode = mode_colon_cols;
        info.positions = std::move(c);
        set_other_2d(info, info.rows, nc);
    } else if (kc == mode_colon) {
        info.mode = mode_rows_colon;
        info.positions = std::move(r);
        set_other_2d(info, nr, info.cols);
    } else {
        info.mode = mode_rows_cols;
        rows_cols_positions(info, r, c);
        set_other_2d(info, nr, nc);
    }
}

// The shape of a read with a single logical subscript, n being the number of elements selected.
// The mask's direction is kept only if exactly one of its extents differs from 1: a 1-by-1-by-5
// mask selecting 2 gives 1-by-1-by-2, while a 2-by-3 mask selecting 4 gives 4-by-1.
dim_vec mask_read_shape(const dim_vec& mask, long n)
{
    // With nothing selected the mask's direction is dropped: a mask of two or more elements gives
    // 0-by-1, a smaller one 0-by-0.
    if (n == 0)
        return dims_product(mask) >= 2 ? dim_vec{0, 1} : dim_vec{0, 0};
    long which = -1, count = 0;
    for (std::size_t j = 0; j < mask.size(); ++j)
        if (mask[j] != 1) {
            ++count;
            which = static_cast<long>(j);
        }
    if (count != 1)
        return {n, 1};
    dim_vec d = mask;
    d[static_cast<std::size_t>(which)] = n;
    return d;
}

void read_nd(subscript_info& info, const Ins& in, bool check)
{
    const long nsubs = info.nsubs;
    nd_lists subs(nsubs);
    list_vec& lists = subs.lists;
    const std::vector<std::int32_t>& kinds = subs.kinds;
    if (parse_all(info, in, subs, check)) {
        info.mode = mode_whole;
        info.other_dims = info.dims;
        // With fewer colons than dimensions the last colon covers the rest: a 2-by-3-by-4 array
        // read as A(:,:) becomes 2-by-12.
        if (nsubs < info.ndims) {
            info.other_dims[static_cast<std::size_t>(nsubs - 1)] = folded_extent(info.dims, nsubs - 1);
            info.other_dims.resize(static_cast<std::size_t>(nsubs));
        }
        return;
    }
    info.mode = mode_nd;
    for (long k = 0; k < nsubs; ++k)
        if (kinds[static_cast<std::size_t>(k)] == mode_colon) {
            const long extent = nd_extent(info.dims, k, nsubs);
            lists[static_cast<std::size_t>(k)] = iota_list(extent);
            // The colon's top is set to match its list, so that require_countable sees the colon's
            // reach as well. An extent of 0 gives -1, which adds nothing.
            subs.tops[static_cast<std::size_t>(k)] = extent - 1;
        }
    const dim_vec strides = cumulative_strides(info.dims);
    if (!check)
        require_countable(subs.tops, strides);
    expand_nd_positions(lists, strides, info.positions);
    // Two or more subscripts give one result extent each. A single numeric subscript takes neither
    // branch: other_dims already holds its shape, and that is the result's shape.
    if (nsubs >= 2) {
        info.other_dims.clear();
        for (const auto& l : lists)
            info.other_dims.push_back(static_cast<long>(l.size()));
    } else if (kinds[0] == mode_logical) {
        info.other_dims = mask_read_shape(info.other_dims, static_cast<long>(info.positions.size()));
    }
}

// ---- assignments -------------------------------------------------------------

// top: the largest position.
void grow_linear(subscript_info& info, long top)
{
    if (info.positions.empty())
        return;
    // top is zero-based, so it lies inside the target as long as it is below the element count.
    if (top < info.rows * info.cols)
        return;
    if (info.rows >= 2 && info.cols >= 2)
        frame::user_error(msg::ambiguous_growth);
    // A target with one column and a row count other than 1 grows downwards: 5-by-1 with top = 7
    // becomes 8-by-1. Others become a row, so a scalar or a 0-by-0 target with top = 3 becomes
    // 1-by-4.
    if (info.cols == 1 && (info.rows == 0 || info.rows >= 2)) {
        info.rows = top + 1;
    } else {
        info.rows = 1;
        info.cols = top + 1;
    }
}

void assign_one(subscript_info& info, const zo_obj& sub)
{
    std::int32_t kind = mode_none;
    // Parsed without a bound, because a position past the end is not an error here but makes the
    // target grow.
    const long top = parse_subscript(info.positions, sub, kind, false, 0);
    info.mode = kind == mode_colon ? mode_colon : mode_linear;
    grow_linear(info, top);
    info.dims = dim_vec{info.rows, info.cols};
}

// The extent an empty 0-by-0 target takes from the value along the colon of
// A(:,c) (or A(r,:)) with n listed columns (rows).
long colon_extent_from_value(const subscript_info& info, long along, long n)
{
    // For one listed column a 1-by-3 value gives 3 rows, so the vector runs down the column; for
    // three listed columns the same value gives 1 row. A value that is no vector keeps its own
    // extent, passed in as `along`.
    const long nb = dims_product(info.other_dims);
    if (!is_vector_shape(info.other_dims))
        return along;
    // A vector spread over several columns fills one row of them.
    return n != 1 && nb == n ? 1 : nb;
}

void assign_two(subscript_info& info, const zo_obj& s0, const zo_obj& s1)
{
    position_list r, c;
    std::int32_t kr = mode_none, kc = mode_none;
    const long top_r = parse_subscript(r, s0, kr, false, 0);
    const long top_c = parse_subscript(c, s1, kc, false, 0);
    const long nr = static_cast<long>(r.size()), nc = static_cast<long>(c.size());
    const bool empty_target = info.rows == 0 && info.cols == 0;
    if (kr == mode_colon && kc == mode_colon) {
        info.mode = mode_colon_colon;
        if (empty_target) {
            info.rows = info.other_rows;
            info.cols = info.other_cols;
        }
    } else if (kr == mode_colon || kc == mode_colon) {
        const bool columns = kr == mode_colon;
        position_list& listed = columns ? c : r;
        // References into info, so that one branch serves both A(:,c) and A(r,:): writing `along`
        // or `across` changes info.rows or info.cols directly.
        long& along = columns ? info.rows : info.cols;
        long& across = columns ? info.cols : info.rows;
        info.mode = columns ? mode_colon_cols : mode_rows_colon;
        if (empty_target)
            along = colon_extent_from_value(info, columns ? info.other_rows : info.other_cols,
                                            static_cast<long>(listed.size()));
        // An empty list has no largest position, so it must not take part in the growth.
        if (!listed.empty())
            across = std::max(across, (columns ? top_c : top_r) + 1);
        info.positions = std::move(listed);
    } else {
        info.mode = mode_rows_cols;
        const long nb = dims_product(info.other_dims);
        // Where the target region and the value are both vectors only the counts must agree, so
        // A(1,1:3) accepts a 3-by-1 value. Otherwise the shapes must match exactly: A(1:2,1:2)
        // refuses a 1-by-4 value. A scalar fits in both cases.
        const bool fits = (nr == 1 || nc == 1) && is_vector_shape(info.other_dims)
                              ? nb == 1 || nb == nr * nc
                              : nb == 1 || (info.other_rows == nr && info.other_cols == nc);
        if (!fits)
            frame::user_error(msg::size_mismatch);
        if (!r.empty())
            info.rows = std::max(info.rows, top_r + 1);
        if (!c.empty())
            info.cols = std::max(info.cols, top_c + 1);
        // Every position below rows x cols is then countable.
        (void)dims_product(dim_vec{info.rows, info.cols});
        // Comes after the growth, since positions refer to the grown target: when 2-by-2 grows to
        // 3-by-3, the element at zero-based (2, 2) is 2 + 3 * 2 = 8.
        rows_cols_positions(info, r, c);
    }
    info.dims = dim_vec{info.rows, info.cols};
}

// Compares the extents other than 1 in order: a 1-by-3-by-2 value matches lengths {3, 2}, and a
// 2-by-3 value does not.
void require_same_non_singleton(const std::vector<long>& a, const dim_vec& b)
{
    if (a != non_singleton(b))
        frame::user_error(msg::size_mismatch);
}

void assign_whole_nd(subscript_info& info)
{
    const long nsubs = info.nsubs;
    const dim_vec& b = info.other_dims;
    if (info.target_exists) {
        // A scalar fits any extents, and for a single colon the shapes are not compared here.
        if (dims_product(b) == 1 || nsubs == 1)
            return;
        std::vector<long> a;
        // Uses the extents as the subscripts see them, the last one folded: a 2-by-3-by-4 target
        // under A(:,:) is compared as {2, 12}.
        for (long k = 0; k < nsubs; ++k)
            if (long e = nd_extent(info.dims, k, nsubs); e != 1)
                a.push_back(e);
        require_same_non_singleton(a, b);
        return;
    }
    if (nsubs == static_cast<long>(b.size())) {
        info.dims = b;
    } else {
        // When the counts differ, the value's larger extents are packed into the leading
        // dimensions and the remaining ones stay 1. A 1-by-3-by-2 value under two colons creates a
        // 3-by-2 target; a 2-by-3-by-4 value has one extent too many and is refused.
        info.dims.assign(static_cast<std::size_t>(nsubs), 1);
        std::size_t j = 0;
        for (long e : b) {
            if (e < 2)
                continue;
            if (j >= info.dims.size())
                frame::user_error(msg::size_mismatch);
            info.dims[j++] = e;
        }
    }
    // A target created through one colon is a row, which also gives dims its second entry.
    if (nsubs == 1)
        info.dims = dim_vec{1, info.dims[0]};
}

// One subscript reaching past the folded extent of an N-d target may grow
// it only when the target is a vector along the value's dimension `along`;
// any other growth would move the elements it keeps.
void grow_along(dim_vec& dims, long along, long top)
{
    // A value whose direction lies beyond the target's dimensions has no extent to grow, hence the
    // error. A 1-by-1-by-3 target with along = 2 and top = 4 becomes 1-by-1-by-5.
    const auto a = static_cast<std::size_t>(along);
    if (a >= dims.size())
        frame::user_error(msg::ambiguous_growth);
    for (std::size_t j = 0; j < dims.size(); ++j)
        if (j != a && dims[j] != 1)
            frame::user_error(msg::ambiguous_growth);
    dims[a] = top + 1;
}

void assign_nd(subscript_info& info, const Ins& in)
{
    const long nsubs = info.nsubs;
    nd_lists subs(nsubs);
    list_vec& lists = subs.lists;
    const std::vector<std::int32_t>& kinds = subs.kinds;
    if (parse_all(info, in, subs, false)) {
        info.mode = mode_whole;
        assign_whole_nd(info);
        return;
    }
    info.mode = mode_nd;
    const dim_vec& b = info.other_dims;
    // b_last ends as the last dimension of the value whose extent is not 1. Its start value 1
    // makes a scalar value grow the target along its columns.
    long b_non_singleton = 0, b_last = 1;
    for (std::size_t j = 0; j < b.size(); ++j)
        if (b[j] != 1) {
            ++b_non_singleton;
            b_last = static_cast<long>(j);
        }
    // Gives each subscript an extent to grow: a 2-by-2 target assigned at A(1,1,3) is first
    // 2-by-2-by-1, then 2-by-2-by-3.
    if (static_cast<long>(info.dims.size()) < nsubs)
        info.dims.resize(static_cast<std::size_t>(nsubs), 1);
    for (long k = 0; k < nsubs; ++k) {
        auto& list = lists[static_cast<std::size_t>(k)];
        const bool last = k == nsubs - 1;
        if (kinds[static_cast<std::size_t>(k)] == mode_colon) {
            list = iota_list(nd_extent(info.dims, k, nsubs));
            continue;
        }
        // Nothing is selected, so the call ends before the value's shape is compared and before
        // positions are built.
        if (list.empty())
            return;
        const long top = subs.tops[static_cast<std::size_t>(k)];
        long& entry = info.dims[static_cast<std::size_t>(k)];
        if (!last) {
            if (top >= entry)
                entry = top + 1;
        } else if (top >= folded_extent(info.dims, k)) {
            // The last subscript spans several folded dimensions here, so growth has no single
            // extent to go to. In a 2-by-3-by-4 target A(:,13) passes the folded extent 12 and is
            // refused. Only a single subscript with a scalar or vector value may go on to
            // grow_along.
            if (static_cast<long>(info.dims.size()) > k + 1) {
                if (nsubs != 1 || b_non_singleton > 1)
                    frame::user_error(msg::ambiguous_growth);
                grow_along(info.dims, b_last, top);
            } else {
                entry = top + 1;
            }
        }
    }
    // Lists of one element are left out, as 1s are on the value's side: A(2,1:3,1:2) has lengths
    // {3, 2} and takes a 1-by-3-by-2 or a 3-by-2 value.
    if (dims_product(b) != 1 && nsubs != 1) {
        std::vector<long> lengths;
        for (const auto& l : lists)
            if (l.size() != 1)
                lengths.push_back(static_cast<long>(l.size()));
        require_same_non_singleton(lengths, b);
    }
    // Growth may describe more elements than a position can count: the
    // length error of a too large array.
    (void)dims_product(info.dims);
    // The strides must come from the grown dims, because the positions are those of the target
    // after the call.
    expand_nd_positions(lists, cumulative_strides(info.dims), info.positions);
}

} // namespace

// info.other_dims must hold the subscript's shape. A vector subscript follows the direction of a
// vector target, so a 1-by-9 array read with a 3-by-1 subscript gives 1-by-3, whereas a 2-by-2
// subscript gives its own shape 2-by-2. Scalar targets are neither a_row nor a_col, and with a
// numeric subscript they take its shape.
dim_vec linear_read_shape(const subscript_info& info, std::int32_t kind, long n)
{
    const dim_vec& sub = info.other_dims;
    const bool a_row = info.rows == 1 && info.cols != 1;
    const bool a_col = info.cols == 1 && info.rows != 1;
    if (kind == mode_logical) {
        if (n == 0)
            return {0, 0};
        if (info.rows == 1)
            return {1, n};
        if (info.cols == 1)
            return {n, 1};
        // For a matrix target a mask with one row gives a row; any other mask gives a column.
        return sub[0] == 1 ? dim_vec{1, n} : dim_vec{n, 1};
    }
    if (n == 0) {
        // An empty vector subscript still follows a row or column target, giving 1-by-0 or 0-by-1.
        // Other empty subscripts pass their own shape on.
        if (sub.size() <= 2 && is_vector_shape(sub)) {
            if (a_row)
                return {1, 0};
            if (a_col)
                return {0, 1};
        }
        return sub;
    }
    if (non_singleton(sub).size() >= 2)
        return sub;
    if (a_row)
        return {1, n};
    if (a_col)
        return {n, 1};
    return sub;
}

void analyze_read(subscript_info& info, const Ins& in)
{
    info.nsubs = static_cast<long>(in.size()) - 1;
    // A read for a chained left side may name elements that do not exist yet, so its subscripts go
    // unchecked.
    const bool check = !info.for_lhs;
    if (info.nsubs == 0) {
        info.mode = mode_whole;
        info.other_dims = info.dims;
        return;
    }
    const bool two_d = info.ndims <= 2 && info.nsubs <= 2;
    if (two_d && info.nsubs == 1)
        read_one(info, *in[1], check);
    else if (two_d)
        read_two(info, *in[1], *in[2], check);
    else
        read_nd(info, in, check);
}

void analyze_delete(subscript_info& info, const Ins& in)
{
    // Neither the target at the front of `in` nor its last entry is a subscript, hence the 2.
    const long nsubs = info.nsubs = static_cast<long>(in.size()) - 2;
    if (!info.target_exists)
        frame::user_error(msg::delete_from_undefined);
    if (nsubs == 0)
        frame::user_error(msg::no_subscript);
    nd_lists subs(nsubs);
    list_vec& lists = subs.lists;
    const std::vector<std::int32_t>& kinds = subs.kinds;
    parse_all(info, in, subs, true);
    long noncolon = 0;
    bool selects_nothing = false;
    for (std::size_t k = 0; k < lists.size(); ++k)
        if (kinds[k] != mode_colon) {
            ++noncolon;
            selects_nothing = selects_nothing || lists[k].empty();
        }
    if (noncolon > 1) {
        // Translated once, on the first call that gets here, and reused afterwards.
        static const std::string one_noncolon = frame::tr(msg::delete_one_noncolon);
        const zo_obj& a = *in.front();
        const bool empty_array = (is_dense_code(a.type) || a.type == tc_string) && a.base()->is_empty();
        // Several non-colon subscripts pass only if one of them is empty and the target is an
        // empty dense or string array, where there is nothing to remove.
        if (!(selects_nothing && empty_array))
            throw std::invalid_argument(one_noncolon);
    }
    dim_vec& dims = info.dims;
    if (noncolon == 0) {
        info.mode = mode_whole;
        if (nsubs == 1) {
            dims = dim_vec{0, 0};
        } else {
            // The first extent becomes 0 and the others stay, the last one folded: A(:,:) on
            // 2-by-3-by-4 leaves 0-by-12. As nsubs is at least 2 here, the fold does not take in
            // the 0.
            dims[0] = 0;
            if (nsubs <= info.ndims) {
                dims[static_cast<std::size_t>(nsubs - 1)] = folded_extent(dims, nsubs - 1);
                dims.resize(static_cast<std::size_t>(nsubs));
            }
        }
        return;
    }
    info.mode = mode_nd;
    // Both this flag and the strides must be read from dims before the loop below shrinks it: the
    // positions address the elements as they lie before the deletion.
    const bool was_column = dims.size() <= 2 && dims[1] == 1;
    const dim_vec strides = cumulative_strides(dims);
    if (static_cast<long>(dims.size()) < nsubs)
        dims.resize(static_cast<std::size_t>(nsubs), 1);
    for (long k = 0; k < nsubs; ++k) {
        auto& list = lists[static_cast<std::size_t>(k)];
        long& entry = dims[static_cast<std::size_t>(k)];
        const bool last = k == nsubs - 1;
        if (kinds[static_cast<std::size_t>(k)] == mode_colon) {
            const long e = last ? folded_extent(dims, k) : entry;
            entry = e;
            list = iota_list(e);
            continue;
        }
        // Nothing to remove, so the call returns before the last extent is folded or positions are
        // built.
        if (list.empty())
            return;
        // Duplicates must go before the size is subtracted: one-based [2 2 3] removes two
        // elements, so an extent of 9 becomes 7.
        sort_unique_positions(list);
        // The fold happens before the subtraction: removing two of the last subscript's positions
        // under A(:,[1 2]) from 2-by-3-by-4 gives 12 - 2 = 10, thus 2-by-10. The resize below then
        // drops the folded dimensions.
        if (last)
            entry = folded_extent(dims, k);
        entry -= static_cast<long>(list.size());
    }
    // A single subscript keeps a column a column and turns other shapes into a row: 2-by-3 less
    // one element is 1-by-5.
    if (nsubs == 1)
        dims = was_column ? dim_vec{dims[0], 1} : dim_vec{1, dims[0]};
    else
        dims.resize(static_cast<std::size_t>(nsubs));
    expand_nd_positions(lists, strides, info.positions);
}

void analyze_assign(subscript_info& info, const Ins& in)
{
    info.nsubs = static_cast<long>(in.size()) - 2;
    if (info.nsubs == 0)
        frame::user_error(msg::no_subscript);
    // The value must have at most two dimensions as well, because assign_one and assign_two look
    // at its rows and columns only; a 3-D value takes the N-d way even for a matrix target.
    const bool two_d = info.ndims <= 2 && info.nsubs <= 2 && info.other_ndims <= 2;
    if (two_d && info.nsubs == 1)
        assign_one(info, *in[1]);
    else if (two_d)
        assign_two(info, *in[1], *in[2]);
    else
        assign_nd(info, in);
}

} // namespace zenvol
