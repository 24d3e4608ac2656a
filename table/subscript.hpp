#pragma once
// Inside table subscripting: resolving names, row times and time ranges into
// positions, the three forms of the descriptor build, and row selection.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "table/table.hpp"

namespace zenvol {

// ---- resolution -----------------------------------------------------------------

// Replaces a name, row-time or time-range subscript by an int32 column of
// 1-based positions; any other subscript is left as it is. in[0] is the table,
// the timetable or the void placeholder.
void resolve_table_subscript(const Ins& in, V& subscript, bool is_variables, bool grow);

// One 1-based position per given name: the first entry of names equal to it,
// byte for byte. The first name not found raises the prefix's message.
void lookup_table_names(const std::vector<std::string>& names, const std::vector<std::string>& given,
                        matrix<int32>& column, const char* prefix);

// The first row whose time equals each subscript time (NaN equals nothing);
// an unmatched time becomes the next new row when grow is set, else it is dropped.
void match_row_times(V& subscript, bool grow, const std::vector<double>& row_times, const matrix<double>& times);

// The rows whose time lies inside the range, ascending.
void row_times_in_range(const std::vector<double>& row_times, bool start_closed, double start, bool end_closed,
                        double end, V& subscript);

// The plain scans, kept beside the hashed lookups that replace them on large inputs.
void lookup_table_names_scan(const std::vector<std::string>& names, const std::vector<std::string>& given,
                             matrix<int32>& column, const char* prefix);
std::vector<int32> match_row_times_scan(bool grow, const std::vector<double>& row_times, const matrix<double>& times);

// ---- descriptor forms -------------------------------------------------------------

void table_subscript_read(table_subscript_info& info, const Ins& in);
void table_subscript_delete(table_subscript_info& info, const Ins& in);
void table_subscript_assign(table_subscript_info& info, const Ins& in);

// ---- rows of variables --------------------------------------------------------------

// 0..n-1 ordered by ascending key, equal keys in order of appearance.
std::vector<long> sort_index(const std::vector<long>& keys);

// Class words of the row-selection family beside the dense element types.
struct struct_class {};
struct string_class {};
struct cell_class {};
struct categorical_class {};
struct datetime_class {};
struct duration_class {};
struct calendar_duration_class {};
template <class E> struct sparse_class {};
template <class T> struct is_sparse_class : std::false_type {};
template <class E> struct is_sparse_class<sparse_class<E>> : std::true_type {
    using element = E;
};

// result = a new value of the variable's class holding rows[0], rows[1], ...
// of it (every position below its row count), its other dimensions kept.
template <class T> void select_variable_rows(const V& variable, const std::vector<long>& rows, W& result);
template <> void select_variable_rows<struct_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<string_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<cell_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<categorical_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<datetime_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<duration_class>(const V&, const std::vector<long>&, W&);
template <> void select_variable_rows<calendar_duration_class>(const V&, const std::vector<long>&, W&);

// The member of the family for the variable's type code; false for a class
// without one (function handles, tables, objects, ...).
bool select_variable_rows_of(const V& variable, const std::vector<long>& rows, W& result);

// A new table or timetable of the given rows of every variable (all set) or
// of the given variables, in the given orders.
void select_table_rows(const V& source, const std::vector<long>& rows, W& result, bool all,
                       const std::vector<long>& vars);

// Names for the selected positions; a repeated position gets name_1, name_2,
// ... skipping the names the selection already holds. Empty names: untouched.
void selected_names(const std::vector<std::string>& names, const std::vector<long>& positions,
                    std::vector<std::string>& out);

} // namespace zenvol
