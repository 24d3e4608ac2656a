#pragma once
// What the fronts of sortrows and issortedrows share with the row engine:
// the key list, the work item of tie runs, and the per-class row sorters.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frame/dispatch.hpp"
#include "sort/messages.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::sorting {

// Keys in priority order: k > 0 sorts by column k ascending, k < 0 by column
// -k descending; for tables and timetables variable numbers, or the single
// key 0 for the row labels.
using key_list = std::vector<std::int64_t>;

// Positions first..last-1 of the row indices, to be ordered by key position key.
struct sortrows_tie_range {
    std::int64_t first, last, key;
};

// B = A(I,:) into slot 0, the 1-based column I into slot 1 when there is one.
// C: a dense element type, std::string, datetime or duration.
template <class C> void sortrows_typed(const zo_obj& a, const key_list& keys, int method_code, int missing, Outs& out);

// ASCII lower case for the direction words: the process locale plays no part.
inline std::string ascii_lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Calls f.template operator()<C>() with the row-sorter class of a type code;
// false, calling nothing, for a class without a row sorter.
template <class F> bool with_row_class(int code, F&& f)
{
    return frame::dispatch_dense(
        code,
        [&](auto t) {
            f.template operator()<typename decltype(t)::type>();
            return true;
        },
        [&] {
            switch (code) {
            case tc_string: f.template operator()<std::string>(); return true;
            case tc_datetime: f.template operator()<datetime>(); return true;
            case tc_duration: f.template operator()<duration>(); return true;
            default: return false;
            }
        });
}

// Appends every run of two or more rows of a sorted key block that tie in
// all its columns, with the next key position.
template <class C>
void sortrows_refine_ties(const zo_obj& block, const matrix<double>& order, std::deque<sortrows_tie_range>& work,
                          const sortrows_tie_range& range, int method_code);

// The column list of input 1, checked against the columns of input 0 (the
// variables of a table); false, touching nothing, when input 1 is absent or
// no number.
bool sortrows_columns(const Ins& in, key_list& keys);

// A cell input as the matrix its rows are sorted as: the strings of a cell
// of char vectors, or the array its contents join into.
void sortrows_cell_input(V& value);

// The key argument of a table or timetable (names, numbers, 'RowNames' or
// the first dimension name); false when there is none.
bool sortrows_table_vars(const Ins& in, key_list& keys);
bool sortrows_timetable_vars(const Ins& in, key_list& keys);

// Sorts the rows of a table or timetable by its key list.
struct table_sort_options {
    int method_code, missing;
    bool method_default, missing_default;
    bool labels_descending;
};
void sortrows_tabular(const V& a, const key_list& keys, const table_sort_options& options, Outs& out);

} // namespace zenvol::sorting
