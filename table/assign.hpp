#pragma once
// Inside table assignment: writing a value into the chosen rows of one table
// variable, and giving a new variable the table's height.
#include <cstdint>

#include "table/table.hpp"

namespace zenvol {

// Writes value (one variable of the right-hand table) into the rows of the
// variable the descriptor selects, converting it to the variable's class; a
// complex value may make a real variable complex (the slot keeps its object).
// A variable that is itself a table or timetable is not written here: false,
// with value reconciled (a table, a timetable or the deletion value), for the
// caller to assign as t2(rows,:) = value with the nested descriptor.
bool assign_table_variable(W& variable, V& value, const table_subscript_info& info);

// The descriptor of t2(rows,:) = value for a table variable t2 written by the
// outer descriptor: the outer rows as positions, or ':'.
void build_nested_table_descriptor(table_subscript_info& inner, const V& variable, const V& value,
                                   const table_subscript_info& outer);

// Gives a variable n rows of fresh content, keeping its class and its other
// dimensions (a nested table keeps its variables and names).
void resize_variable_rows(W& variable, long n);

// Refuses n rows for a table holding, at any depth, a variable that is always
// one element (a function handle, an object): it fits no more than one row.
void check_table_height(const tabular_base& table, long n);

// ---- the write contract shared by every writer ------------------------------------

// Product of the dimensions after the first: the folded columns of a row.
inline long row_width(const dim_vec& d)
{
    long w = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        w *= d[k];
    return w;
}

// Modes 1 and 2 write every row; any other mode writes the listed rows.
inline bool writes_all_rows(const table_subscript_info& info)
{
    return static_cast<std::uint32_t>(info.mode - 1) <= 1;
}

// The checks before the first write: equal widths, then a value of one row,
// of the variable's height (every row written) or of one row per listed row.
// A listed row outside the variable is refused as an internal fault.
void check_table_write(long var_rows, long var_width, long value_rows, long value_width,
                       const table_subscript_info& info);

// put(r, j, k): variable(r, j) takes value(k, j); folded columns outer, rows
// inner, in subscript order (a repeated row ends with its last value row).
template <class Put> void for_each_table_write(long var_rows, long width, long value_rows, const table_subscript_info& info, Put&& put)
{
    const bool broadcast = value_rows == 1;
    if (writes_all_rows(info)) {
        for (long j = 0; j < width; ++j)
            for (long r = 0; r < var_rows; ++r)
                put(r, j, broadcast ? 0 : r);
        return;
    }
    const long n = static_cast<long>(info.row_positions.size());
    const long* p = info.row_positions.data();
    for (long j = 0; j < width; ++j)
        for (long k = 0; k < n; ++k)
            put(p[k], j, broadcast ? 0 : k);
}

// ---- class-converting copies into one variable's payload ---------------------------

// Dense variables of element type T from dense values of element type U
// (table/copy_variable_*.cpp): every element goes through the assignment rule.
template <class T, class U>
void copy_into_table_variable(matrix<T>& variable, const matrix<U>& value, const table_subscript_info& info);

// Sparse variables of element type T from dense (S = matrix<E>) or sparse
// (S = sparse_matrix<E>) values; the variable is rebuilt once, compressed.
template <class T, class S>
void copy_into_sparse_table_variable(sparse_matrix<T>& variable, const S& value, const table_subscript_info& info);

// Text, calendarDuration and other element payloads copied element for element.
template <class E>
void copy_table_elements(matrix<E>& variable, const matrix<E>& value, const table_subscript_info& info);

} // namespace zenvol
