#pragma once
// The dense subscript descriptor: what one indexing call selects, and the
// shape of its result (read) or of the target afterwards (assignment). The
// modes and the parser's plain-vector form are in indexing/indexing.hpp.
#include <cstdint>
#include <vector>

#include "indexing/indexing.hpp"
#include "indexing/position_list.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

struct subscript_info {
    bool target_exists = true;
    long rows = 0;
    long cols = 0;
    long other_rows = 0;
    long other_cols = 0;
    long ndims = 0;
    long other_ndims = 0;
    long nsubs = 0;
    dim_vec dims;
    dim_vec other_dims;
    bool is_read = false;
    bool for_lhs = false;
    bool is_delete = false;
    std::int32_t mode = mode_none;
    position_list positions;

    // The shape a kernel builds: the result of a read, else the target.
    long shape_rows() const { return is_read ? other_rows : rows; }
    long shape_cols() const { return is_read ? other_cols : cols; }
    const dim_vec& shape_dims() const { return is_read ? other_dims : dims; }
};

// Fills a fresh descriptor from the inputs (A, subscripts..., and the value
// last in an assignment). request: 1 read, 2 read for a chained left side,
// anything else assignment or deletion.
void analyze_subscripts(subscript_info& info, const Ins& in, int request);

// Class gate of an indexed operand and its extents; the void placeholder
// leaves the outputs untouched.
void subscript_dims(const zo_obj& v, long& rows, long& cols, long& ndims, dim_vec& dims);

// parse_subscript of indexing/indexing.hpp into the engine's own position storage.
long parse_subscript(position_list& positions, const zo_obj& sub, std::int32_t& kind, bool check_bounds, long bound);

// Index of key in the ascending a[lo..hi), or -1.
long binary_search_position(const long* a, long lo, long hi, long key);

// Linear positions of the cartesian product of per-dimension lists, first
// dimension fastest; strides are the cumulative products d0, d0*d1, ...
void expand_nd_positions(const std::vector<std::vector<long>>& lists, const dim_vec& strides, position_list& out);

// The cumulative products of a dimension list, one entry fewer than it has.
dim_vec cumulative_strides(const dim_vec& dims);

// Product of the extents from dimension k to the last (1 beyond the list).
long folded_extent(const dim_vec& dims, long k);

// Kernels refuse a descriptor whose positions reach outside their payload (a
// fault of the descriptor's maker) before they touch anything.
[[noreturn]] void descriptor_misfit();
void require_positions_below(const position_list& positions, long limit);

} // namespace zenvol
