#pragma once
// Table and timetable subscripts t(rows,vars) as block reaches them: the
// descriptor of one call and the read.
#include <cstdint>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// One t(rows,vars) call. After build: the table's height and width once the
// call is done, the result's (read) or the value's (assignment) extents, and
// 0-based positions in subscript order (sorted and distinct for a deletion);
// an empty position list means ':' or nothing selected.
struct table_subscript_info {
    long height = 0;
    long width = 0;
    long other_rows = 0;
    long other_cols = 0;
    bool is_read = false;
    bool for_lhs = false;
    bool is_delete = false;
    bool height_grows = false;
    std::int32_t mode = -1; // a subscript_mode: 1 t(:,:), 2 t(:,vars), 3 t(rows,:), 4 t(rows,vars)
    std::vector<long> row_positions;
    std::vector<long> var_positions;
    // Assignment into a timetable by row times: the time of each row the
    // subscript adds, in row order from the old height (NaN where none).
    std::vector<double> new_row_times;
};

void table_subscript_info_init(table_subscript_info& info);

// in: (t, rows, vars) for a read, (t, rows, vars, value) otherwise. request:
// 1 read, 2 read without bound checks, anything else assignment or deletion.
void build_table_subscript_info(table_subscript_info& info, const Ins& in, std::uint64_t request);

// The read: output slot 0 receives the new table or timetable (the slot's
// handle may be replaced).
void table_subsref(const V& source, W& out, const table_subscript_info& info);

// t(rows,vars) = value and t(rows,vars) = [] on the table or timetable
// target, changed in place. subs points at the row subscript, followed by
// the variable subscript. value is a table, a timetable or the deletion
// value (a 0-by-0 double). A refused assignment leaves the target's content
// as it was.
void table_subsasgn(zo_obj& target, const V& value, const V* subs, const table_subscript_info& info,
                    bool target_exists);

} // namespace zenvol
