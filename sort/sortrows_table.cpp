// sortrows of tables and timetables: the key variables, names or row labels,
// a permutation refined key by key on the runs of still tied rows, and one
// indexing of the input at the end.
#include <algorithm>
#include <numeric>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "sort/rows_api.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::sorting {

namespace {

// Sorts the rows of tables and timetables through a permutation of row numbers, so that the input
// itself is indexed only once, in write_sorted. The readers turn variable names, the word RowNames
// or the first dimension name into keys: 1-based variable numbers, or 0 alone for the row labels.
// sortrows_tabular then either sorts by the labels or works through a queue of row ranges, each
// ordered by one key in sort_range, which queues the tied runs for the next key. Row numbers in
// the permutation are 1-based doubles, ready to serve as an index.
bool tabular_vars(const Ins& in, key_list& keys, bool timetable)
{
    if (in.size() < 2)
        return false;
    const int code = in[1]->type;
    if (frame::is_numeric_class(code) || code == tc_sparse_double || code == tc_sparse_single)
        return sortrows_columns(in, keys);
    std::vector<std::string> texts;
    try {
        texts = internal::as_string_vector(in[1], true);
    } catch (const std::invalid_argument&) {
        frame::user_error(rows_msg::table_key_class);
    }
    const auto& t = in[0]->get<tabular_base>();
    const auto& names = t.col_names();
    if (texts.size() == 1 && texts[0] == "RowNames") {
        if (std::find(names.begin(), names.end(), "RowNames") != names.end())
            frame::user_error(rows_msg::row_names_clash);
        if (timetable)
            frame::user_error(rows_msg::timetable_row_names);
        keys.assign(1, 0);
        return true;
    }
    // Tested before the variable names, so a variable that shares the first dimension's name is
    // not reached by this text.
    if (texts.size() == 1 && !t.dim_names().empty() && texts[0] == t.dim_names()[0]) {
        keys.assign(1, 0);
        return true;
    }
    // A repeated name keeps its first place only: with variables a and b, the texts b, a, b give
    // the keys 2 and 1.
    std::vector<bool> taken(names.size(), false);
    for (const std::string& text : texts) {
        const auto at = std::find(names.begin(), names.end(), text);
        if (at == names.end())
            frame::user_error(rows_msg::unknown_variable, text);
        const auto p = std::size_t(at - names.begin());
        if (!taken[p])
            keys.push_back(std::int64_t(p) + 1);
        taken[p] = true;
    }
    return true;
}

V double_column(const double* first, std::int64_t n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1}, uninitialized);
    std::copy(first, first + n, m->data());
    return std::make_shared<const zo_obj>(tc_double, std::move(m));
}

// value(rows, :) through block.
V sortrows_take_rows(const V& value, const V& rows)
{
    Ins in{value, rows, std::make_shared<const zo_obj>(':')};
    Outs out = frame::fresh_slots(1);
    builtin_block(in, out);
    return out[0];
}

// Writes through the slots: the row order as the index if a second slot exists, and the input's
// rows taken in that order.
void write_sorted(const V& a, const V& order, Outs& out)
{
    if (out.size() > 1)
        *out[1] = *order;
    *out[0] = *sortrows_take_rows(a, order);
}

// The input as it stands, with the index 1 to n.
void sortrows_unsorted(const V& a, std::int64_t n, Outs& out)
{
    if (out.size() > 1) {
        auto i = std::make_shared<matrix<double>>(dim_vec{n, 1}, uninitialized);
        std::iota(i->begin(), i->end(), 1.0);
        *out[1] = zo_obj(tc_double, std::move(i));
    }
    *out[0] = *a;
}

// Row names of a table as strings, row times of a timetable as doubles.
void sort_by_labels(const V& a, std::int64_t n, const table_sort_options& options, Outs& out)
{
    V labels;
    if (a->type == tc_table) {
        const auto& names = a->get<table>().row_names();
        // Without row names there is nothing to sort by: the user is warned and the table keeps
        // its order.
        if (names.empty()) {
            frame::warning(rows_msg::no_row_names);
            return sortrows_unsorted(a, n, out);
        }
        auto m = std::make_shared<matrix<std::string>>(dim_vec{n, 1});
        std::copy(names.begin(), names.end(), m->begin());
        labels = std::make_shared<const zo_obj>(tc_string, std::move(m));
    } else {
        const auto& times = a->get<tabular<0>>().row_names();
        labels = double_column(times.data(), n);
    }
    // The labels form a matrix of one column, so the key is 1, or -1 for descending.
    const key_list column{options.labels_descending ? -1 : 1};
    Outs sorted = frame::fresh_slots(2);
    with_row_class(labels->type, [&]<class C>() {
        sortrows_typed<C>(*labels, column, options.method_code, options.missing, sorted);
    });
    // Only the index of the sorted labels is used, to take the rows of the whole input.
    write_sorted(a, sorted[1], out);
}

// Orders positions first..last-1 of the permutation by one key variable and
// queues the runs that tie in all its columns for the next key.
void sort_range(const tabular_base& t, const key_list& keys, const sortrows_tie_range& r,
                const table_sort_options& options, std::vector<double>& permutation,
                std::deque<sortrows_tie_range>& work, Outs& range_out)
{
    // The sign is the direction and the magnitude the 1-based variable number, while t.column
    // counts from 0.
    const std::int64_t key = keys[std::size_t(r.key)];
    const V variable = t.column(long(key < 0 ? -key : key) - 1);
    if (internal::getDimVec(*variable).size() != 2)
        frame::user_error(rows_msg::variable_not_2d);
    // Takes the variable's rows of this range in their current order, so the sorter's index counts
    // from 1 within the range and not within the table.
    V block = sortrows_take_rows(variable, double_column(permutation.data() + r.first, r.last - r.first));
    const long width = block->base()->dims().size() > 1 ? block->base()->dims()[1] : 1;
    key_list columns;
    // A variable may have several columns, and each takes the variable's direction: key -2 with a
    // width of 3 gives the columns -1, -2, -3.
    for (long c = 1; c <= width; ++c)
        columns.push_back(key < 0 ? -c : c);
    if (block->type == tc_cell) {
        const dim_vec cell_dims = block->base()->dims();
        sortrows_cell_input(block);
        // The row sorter's index must name the rows of this range: contents
        // that join into another shape (a column in each cell, say) would
        // point past it.
        if (block->base()->dims() != cell_dims)
            frame::user_error(rows_msg::cell_contents);
        if (!(options.method_default && options.missing_default))
            frame::user_error(rows_msg::cell_variable_options);
    }
    const bool sorted = with_row_class(block->type, [&]<class C>() {
        sortrows_typed<C>(*block, columns, options.method_code, options.missing, range_out);
        const auto& order = range_out[1]->get<matrix<double>>();
        // Has to follow the sort, as it reads the fresh order to find the ties.
        sortrows_refine_ties<C>(*block, order, work, r, options.method_code);
        // Collected in a separate buffer, because writing in place would overwrite row numbers
        // still to be read. With r.first = 2, the entries 5, 7, 9 and the order 3, 1, 2, the range
        // becomes 9, 5, 7.
        std::vector<double> moved(std::size_t(r.last - r.first));
        for (std::size_t i = 0; i < moved.size(); ++i)
            moved[i] = permutation[std::size_t(r.first) + std::size_t(order[long(i)]) - 1];
        std::copy(moved.begin(), moved.end(), permutation.begin() + r.first);
    });
    if (!sorted)
        frame::user_error(rows_msg::variable_class);
}

} // namespace

bool sortrows_table_vars(const Ins& in, key_list& keys) { return tabular_vars(in, keys, false); }
bool sortrows_timetable_vars(const Ins& in, key_list& keys) { return tabular_vars(in, keys, true); }

void sortrows_tabular(const V& a, const key_list& keys, const table_sort_options& options, Outs& out)
{
    const std::int64_t n = a->base()->dims()[0];
    if (keys.empty())
        return sortrows_unsorted(a, n, out);
    // Key 0 comes alone from the readers and defaults, so one test separates labels from
    // variables.
    if (keys.size() == 1 && keys[0] == 0)
        return sort_by_labels(a, n, options, out);
    const auto& t = a->get<tabular_base>();
    std::vector<double> permutation(static_cast<std::size_t>(n));
    std::iota(permutation.begin(), permutation.end(), 1.0);
    // Starts with one range covering all n rows and the first key.
    std::deque<sortrows_tie_range> work{{0, n, 0}};
    Outs range_out = frame::fresh_slots(2);
    while (!work.empty()) {
        const sortrows_tie_range r = work.front();
        work.pop_front();
        // Ranges still tied after the last key are dropped, which ends the loop; their rows stay
        // as the last sort left them.
        if (r.key < std::int64_t(keys.size()))
            sort_range(t, keys, r, options, permutation, work, range_out);
    }
    write_sorted(a, double_column(permutation.data(), n), out);
}

} // namespace zenvol::sorting
