// The descriptor of t(rows,vars): what a read, an assignment or a deletion
// selects, and the table's extents once it is done.
#include <algorithm>
#include <limits>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "table/messages.hpp"
#include "table/subscript.hpp"

namespace zenvol {

namespace {

// Resolves and parses one subscript on a copy of its handle: the caller's
// inputs keep what the user wrote.
bool parse_table_subscript(const Ins& in, std::size_t k, bool is_variables, bool grow, std::vector<long>& positions,
                           bool check_bounds, long extent)
{
    // Replacing this handle during resolution leaves in[k] untouched; record_new_row_times depends
    // on that when it reads the original times from in[1].
    V subscript = in[k];
    // Resolution comes first because it turns names and times into 1-based numbers, which the
    // parser then stores as 0-based positions.
    resolve_table_subscript(in, subscript, is_variables, grow);
    std::int32_t kind = mode_none;
    parse_subscript(positions, *subscript, kind, check_bounds, extent);
    return kind == mode_colon;
}

// The first half of a mode's name describes the rows, the second the variables: mode_colon_cols
// means all rows of listed variables.
std::int32_t mode_of(bool rows_colon, bool vars_colon)
{
    if (rows_colon)
        return vars_colon ? mode_colon_colon : mode_colon_cols;
    return vars_colon ? mode_rows_colon : mode_rows_cols;
}

// The count includes the table itself and, for assignment and deletion, the value: 3 for a read, 4
// for the others.
void require_two_subscripts(const Ins& in, std::size_t count)
{
    if (in.size() != count)
        frame::user_error(msg::table_two_subscripts);
}

// New variables must follow the last one without a gap: t(:,[4 3]) = v on
// two variables makes variables 3 and 4, t(:,4) = v fails.
void check_new_variables(table_subscript_info& info)
{
    if (info.var_positions.empty())
        return;
    // Sorts a copy, so var_positions keeps the order in which the user paired variables with the
    // value's columns.
    std::vector<long> sorted = info.var_positions;
    std::sort(sorted.begin(), sorted.end());
    // The first index that does not exist yet. With width 2 and positions {3, 2}, the sorted walk
    // moves it from 2 to 3 to 4 and the width becomes 4; a repeated position is below it and
    // passes.
    long next = info.width;
    for (long p : sorted) {
        if (p > next)
            frame::user_error(msg::table_variable_gap);
        if (p == next)
            next = p + 1;
    }
    // The maximum keeps the width when only existing variables are written.
    info.width = std::max(info.width, sorted.back() + 1);
}

// Unlike variables, rows may leave a gap: with height 3 and a last position of 5, the height
// becomes 6 and rows 3 and 4 are added as well.
void grow_to_row_positions(table_subscript_info& info)
{
    if (info.row_positions.empty())
        return;
    const long last = *std::max_element(info.row_positions.begin(), info.row_positions.end());
    if (last >= info.height) {
        info.height = last + 1;
        info.height_grows = true;
    }
}

} // namespace

void table_subscript_info_init(table_subscript_info& info) { info = table_subscript_info{}; }

// Requests 1 and 2 are reads, 2 being the one made for a left-hand side. Any other request has the
// value as its last input and is an assignment or a deletion.
void build_table_subscript_info(table_subscript_info& info, const Ins& in, std::uint64_t request)
{
    object_rows_cols(*in[0], info.height, info.width);
    if (request == 1 || request == 2) {
        info.is_read = true;
        info.for_lhs = request == 2;
        table_subscript_read(info, in);
        return;
    }
    const zo_obj& value = *in.back();
    object_rows_cols(value, info.other_rows, info.other_cols);
    // Only a double value of exactly 0-by-0 means deletion. An empty value of another class or
    // shape, such as 0-by-3, goes to assignment.
    info.is_delete = value.type == tc_double && value.payload && value.base()->dims() == dim_vec{0, 0};
    if (info.is_delete)
        table_subscript_delete(info, in);
    else
        table_subscript_assign(info, in);
}

void table_subscript_read(table_subscript_info& info, const Ins& in)
{
    require_two_subscripts(in, 3);
    // A read for a left-hand side may name positions beyond the table, so the parser's bounds
    // check is off.
    const bool check = !info.for_lhs;
    const bool rows_colon = parse_table_subscript(in, 1, false, false, info.row_positions, check, info.height);
    const bool vars_colon = parse_table_subscript(in, 2, true, false, info.var_positions, check, info.width);
    info.mode = mode_of(rows_colon, vars_colon);
    // For a read these are the extents of the result, and a repeated position counts each time it
    // is listed.
    info.other_rows = rows_colon ? info.height : static_cast<long>(info.row_positions.size());
    info.other_cols = vars_colon ? info.width : static_cast<long>(info.var_positions.size());
}

void table_subscript_delete(table_subscript_info& info, const Ins& in)
{
    if (in[0]->type == tc_void)
        frame::user_error(msg::delete_from_undefined);
    require_two_subscripts(in, 4);
    const bool rows_colon = parse_table_subscript(in, 1, false, false, info.row_positions, true, info.height);
    const bool vars_colon = parse_table_subscript(in, 2, true, false, info.var_positions, true, info.width);
    if (!rows_colon && !vars_colon)
        frame::user_error(msg::table_delete_needs_colon);
    info.mode = mode_of(rows_colon, vars_colon);
    if (info.mode == mode_colon_cols) {
        // Duplicates must go before counting: deleting variables [2 2] from a table of width 3
        // leaves 2, not 1.
        sort_unique_positions(info.var_positions);
        info.width -= static_cast<long>(info.var_positions.size());
    } else if (info.mode == mode_rows_colon) {
        sort_unique_positions(info.row_positions);
        info.height -= static_cast<long>(info.row_positions.size());
    }
}

namespace {

// Rows that row times add keep those times; rows added otherwise have none.
void record_new_row_times(table_subscript_info& info, const Ins& in, long old_height)
{
    // Needs the grown height, so it runs after the extents are settled.
    if (in[0]->type != tc_timetable || !info.height_grows)
        return;
    const int code = in[1]->type;
    // NaN marks a row without a time and remains wherever no listed time is stored below.
    info.new_row_times.assign(static_cast<std::size_t>(info.height - old_height),
                              std::numeric_limits<double>::quiet_NaN());
    if (code != tc_datetime && code != tc_duration)
        return;
    const matrix<double>& times =
        code == tc_datetime ? in[1]->get<datetime>().data() : in[1]->get<duration>().data();
    // Every time got a position (unmatched times become new rows, in order).
    if (times.numel() != static_cast<long>(info.row_positions.size()))
        return;
    // Time k belongs to position k. With an old height of 3, position 4 fills slot 1; positions
    // below 3 already have a time and are skipped.
    for (std::size_t k = 0; k < info.row_positions.size(); ++k)
        if (info.row_positions[k] >= old_height)
            info.new_row_times[static_cast<std::size_t>(info.row_positions[k] - old_height)] = times(static_cast<long>(k));
}

} // namespace

void table_subscript_assign(table_subscript_info& info, const Ins& in)
{
    require_two_subscripts(in, 4);
    // Saved before growth, to tell added rows from existing ones.
    const long old_height = info.height;
    // Positions may reach past the table: the assignment grows it.
    const bool rows_colon = parse_table_subscript(in, 1, false, true, info.row_positions, false, 0);
    const bool vars_colon = parse_table_subscript(in, 2, true, false, info.var_positions, false, 0);
    info.mode = mode_of(rows_colon, vars_colon);
    // Tested before the switch changes the extents: only a 0-by-0 table takes missing extents from
    // the value.
    const bool empty_table = info.height == 0 && info.width == 0;
    switch (info.mode) {
    case mode_colon_colon:
        if (empty_table) {
            info.height = info.other_rows;
            info.width = info.other_cols;
        }
        break;
    case mode_colon_cols:
        if (empty_table) {
            info.height = info.other_rows;
            info.height_grows = info.height != 0;
        }
        check_new_variables(info);
        break;
    case mode_rows_colon:
        if (empty_table)
            info.width = info.other_cols;
        grow_to_row_positions(info);
        break;
    default:
        grow_to_row_positions(info);
        check_new_variables(info);
        break;
    }
    record_new_row_times(info, in, old_height);
}

} // namespace zenvol
