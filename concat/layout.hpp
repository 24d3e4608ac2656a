#pragma once
// The working set of one concatenation and the walk that fills it: which
// operands take part, where each block begins and the result's size. One
// walk per direction serves every result class.
#include <functional>
#include <string>

#include "concat/concat.hpp"

namespace zenvol::concat {

struct layout {
    Ins operands;         // the kept inputs, in order (coercions replace entries)
    block_offsets offsets; // one per kept non-empty input
    long rows = 0;
    long cols = 0;
    dim_vec dims; // trailing singletons removed, at least two entries
};

// How an input's dimensions count in the walk.
enum class counted {
    as_is,
    text_rows,   // a char array counts one column: each row becomes one element
    one_element, // anything but a cell counts 1x1: it becomes one cell element
};

struct walk_rules {
    counted shape = counted::as_is;
    // Tables: empty inputs that are not 0x0 join the operands too (without offsets).
    bool keep_empty = false;
};

// Runs before input i is looked at (the struct field-name test).
using input_check = std::function<void(std::size_t)>;

// The counts and the calls with fewer than two inputs, the same for the
// engines and blkdiag: true when the call is answered.
bool answered_without_join(const Ins& in, Outs& out);

// Every kept table or timetable has the result's height (side by side) or width.
void check_kept_sizes(const layout& l, bool vertical);

// The walk of [A, B] (vertical false) or [A; B]; raises the size errors.
void collect(const Ins& in, layout& l, bool vertical, bool flag, walk_rules rules = {},
             const input_check& before = {});

// The counted dimensions of one input.
dim_vec counted_dims(const zo_obj& v, counted shape);

// Operand coercions: each replaces entries of the list by converted values
// (never the values themselves). Only the datetime pair reads the texts.
void coerce_numeric_to_char(Ins& operands, std::string& zone, std::string& format);
void coerce_to_string(Ins& operands, std::string& zone, std::string& format);
void coerce_to_cell(Ins& operands, std::string& zone, std::string& format);
void check_datetime_timezones(const zo_obj& datetime_value, std::string& zone, std::string& format);
void coerce_text_to_datetime(Ins& operands, std::string& zone, std::string& format);
void coerce_to_duration(Ins& operands, std::string& zone, std::string& format);
void coerce_to_calendar_duration(Ins& operands, std::string& zone, std::string& format);

// Builds from a finished layout into output slot 0.
void build_dense(int code, const layout& l, Outs& out);
void build_string(const layout& l, Outs& out);
void build_cell(const layout& l, Outs& out);
void build_sparse(int code, const layout& l, Outs& out);
void build_datetime(const layout& l, Outs& out);
void build_duration(const layout& l, Outs& out);
void build_calendar_duration(const layout& l, Outs& out);

// The pair of one result class: collect, coerce and build.
void join_dense(int code, Ins& in, Outs& out, bool vertical, bool flag);
void join_struct(Ins& in, Outs& out, bool vertical, bool flag);
void join_string(Ins& in, Outs& out, bool vertical, bool flag);
void join_cell(Ins& in, Outs& out, bool vertical, bool flag);
void join_sparse(int code, Ins& in, Outs& out, bool vertical, bool flag);
void join_time(int code, Ins& in, Outs& out, bool vertical, bool flag);
void join_table(Ins& in, Outs& out, bool vertical, bool flag);
void join_timetable(Ins& in, Outs& out, bool vertical, bool flag);

// Replaces a table or timetable by a copy whose variable k is the one named
// target[k]; the message when a name is missing or the counts differ.
void align_variables(V& entry, const std::vector<std::string>& target, const std::vector<std::string>& given,
                     const std::string& message);

// Variable k of every stacked table or timetable, joined by the vertical
// engine with the flag set; any failure names the variable.
W join_variable(const Ins& tables, long k);

// Time zone identifier of a datetime, in UTF-8.
std::string zone_id(const icu::TimeZone& zone);

} // namespace zenvol::concat
