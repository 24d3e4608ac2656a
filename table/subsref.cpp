// B = t(rows,vars): a new table or timetable of the chosen rows of the chosen
// variables, with their names, row names or row times, zone and format.
#include <unordered_set>

#include "frame/frame.hpp"
#include "frame/time_support.hpp"
#include "indexing/indexing.hpp"
#include "table/messages.hpp"
#include "table/subscript.hpp"

namespace zenvol {

namespace {

// A new timetable of the source's kind of row times, zone, format and dimension names.
W make_timetable_result(const timetable& source, const std::vector<V>& vars, std::vector<std::string> names,
                        std::vector<double> row_times)
{
    auto t = std::make_shared<timetable>(vars);
    // Without variables, or with only one-element ones, the variables do not
    // tell the height: it is the number of rows chosen.
    if (t->height() != static_cast<long>(row_times.size()))
        t->resize_rows(static_cast<long>(row_times.size()));
    t->col_names(std::move(names));
    t->dim_names(source.dim_names());
    if (source.is_row_names_datetime()) {
        t->set_row_names_by_datetime(std::move(row_times));
        icu::UnicodeString zone;
        t->set_timezone(frame::utf8(source.timezone().getID(zone)));
    } else {
        t->set_row_names_by_duration(std::move(row_times));
    }
    t->set_format(source.format());
    return std::make_shared<zo_obj>(tc_timetable, t);
}

W make_table_result(const table& source, const std::vector<V>& vars, std::vector<std::string> names,
                    std::vector<std::string> row_names, long height)
{
    auto t = std::make_shared<table>(vars);
    if (t->height() != height)
        t->resize_rows(height);
    t->row_names() = std::move(row_names);
    t->col_names(std::move(names));
    t->dim_names(source.dim_names());
    return std::make_shared<zo_obj>(tc_table, t);
}

// The chosen rows of a variable into slot; false for a table or timetable,
// which is cut in turn. A function handle holds one row whatever row is chosen.
bool select_rows_of_variable(const V& variable, const std::vector<long>& rows, W& slot)
{
    if (select_variable_rows_of(variable, rows, slot))
        return true;
    switch (variable->type) {
    case tc_function_handle:
        if (rows.size() != 1)
            frame::user_error(msg::handle_variable_rows);
        slot = std::make_shared<zo_obj>(*variable);
        return true;
    case tc_table:
    case tc_timetable: return false;
    default: frame::user_error(msg::variable_not_selectable, type_str(variable->type));
    }
}

// One table being cut: the rows of its variables fill the slots, then the
// table is made of them into result.
struct table_cut {
    V source;
    bool all;
    const std::vector<long>* vars;
    std::vector<W> slots;
    std::vector<long> order;
    long next;
    W* result;
};

table_cut start_cut(const V& source, bool all, const std::vector<long>& vars, W& result)
{
    const long count = all ? source->get<tabular_base>().width() : static_cast<long>(vars.size());
    table_cut cut{source, all, &vars, std::vector<W>(static_cast<std::size_t>(count)), {}, 0, &result};
    if (!all)
        cut.order = sort_index(vars);
    return cut;
}

void finish_cut(const table_cut& cut, const std::vector<long>& rows)
{
    const V& source = cut.source;
    const auto& t = source->get<tabular_base>();
    const std::vector<V> values(cut.slots.begin(), cut.slots.end());
    std::vector<std::string> names;
    if (cut.all)
        names = t.col_names();
    else
        selected_names(t.col_names(), *cut.vars, names);
    W& result = *cut.result;

    if (source->type == tc_timetable) {
        const timetable& from = source->get<timetable>();
        std::vector<double> times(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            times[i] = from.row_names()[static_cast<std::size_t>(rows[i])];
        result = make_timetable_result(from, values, std::move(names), std::move(times));
        return;
    }
    const table& from = source->get<table>();
    std::vector<std::string> row_names;
    selected_names(from.row_names(), rows, row_names);
    result = make_table_result(from, values, std::move(names), std::move(row_names), static_cast<long>(rows.size()));
}

const std::vector<long> no_variables;

// t(:,vars): the chosen variables themselves, shared.
void select_table_variables(const V& source, W& out, const table_subscript_info& info)
{
    const auto& t = source->get<tabular_base>();
    const bool is_table = source->type == tc_table;
    if (info.var_positions.empty()) {
        std::shared_ptr<payload_base> fresh;
        if (is_table)
            fresh = std::make_shared<table>(info.other_rows, info.other_cols, true);
        else
            fresh = std::make_shared<timetable>(info.other_rows, info.other_cols, true);
        *out = zo_obj(source->type, fresh);
        return;
    }
    std::vector<V> vars;
    vars.reserve(info.var_positions.size());
    for (long p : info.var_positions)
        vars.push_back(t.column(p));
    std::vector<std::string> names;
    selected_names(t.col_names(), info.var_positions, names);
    if (is_table) {
        const table& from = source->get<table>();
        *out = *make_table_result(from, vars, std::move(names), from.row_names(), from.height());
        return;
    }
    const timetable& from = source->get<timetable>();
    out = make_timetable_result(from, vars, std::move(names), from.row_names());
}

} // namespace

void selected_names(const std::vector<std::string>& names, const std::vector<long>& positions,
                    std::vector<std::string>& out)
{
    if (names.empty())
        return;
    const std::size_t n = positions.size();
    out.resize(n);
    std::vector<char> seen(names.size(), 0);
    bool repeats = false;
    for (std::size_t i = 0; i < n; ++i) {
        char& mark = seen[static_cast<std::size_t>(positions[i])];
        repeats = repeats || mark;
        mark = 1;
        out[i] = names[static_cast<std::size_t>(positions[i])];
    }
    if (!repeats)
        return;
    std::unordered_set<std::string_view> taken;
    for (std::size_t k = 0; k < names.size(); ++k)
        if (seen[k])
            taken.insert(names[k]);
    // Equal positions grouped, each group in subscript order: the first keeps
    // its name, the later ones get the next free suffix.
    const std::vector<long> order = sort_index(positions);
    long counter = 0;
    for (std::size_t q = 0; q < n; ++q) {
        const std::size_t i = static_cast<std::size_t>(order[q]);
        if (q == 0 || positions[i] != positions[static_cast<std::size_t>(order[q - 1])]) {
            counter = 0;
            continue;
        }
        const std::string& name = names[static_cast<std::size_t>(positions[i])];
        std::string candidate;
        do
            candidate = name + "_" + std::to_string(++counter);
        while (taken.count(candidate));
        out[i] = std::move(candidate);
    }
}

// A variable that is a table is cut with the same rows, from a stack of cuts
// of its own: tables nested however deep are cut on a flat call stack. A cut
// is finished before the one holding it goes on.
void select_table_rows(const V& source, const std::vector<long>& rows, W& result, bool all,
                       const std::vector<long>& vars)
{
    std::vector<table_cut> cuts;
    cuts.push_back(start_cut(source, all, vars, result));
    while (!cuts.empty()) {
        table_cut& cut = cuts.back();
        const auto& t = cut.source->get<tabular_base>();
        const long k = cut.next++;
        if (k == static_cast<long>(cut.slots.size())) {
            finish_cut(cut, rows);
            cuts.pop_back();
            continue;
        }
        std::size_t idx = static_cast<std::size_t>(k);
        long column = k;
        if (!cut.all) {
            idx = static_cast<std::size_t>(cut.order[static_cast<std::size_t>(k)]);
            column = (*cut.vars)[idx];
            // A variable chosen again shares the rows cut for its first mention.
            if (k > 0) {
                const std::size_t prev = static_cast<std::size_t>(cut.order[static_cast<std::size_t>(k - 1)]);
                if ((*cut.vars)[idx] == (*cut.vars)[prev]) {
                    cut.slots[idx] = cut.slots[prev];
                    continue;
                }
            }
        }
        const V variable = t.column(column);
        W& slot = cut.slots[idx];
        if (!select_rows_of_variable(variable, rows, slot))
            cuts.push_back(start_cut(variable, true, no_variables, slot));
    }
}

void table_subsref(const V& source, W& out, const table_subscript_info& info)
{
    switch (info.mode) {
    case mode_colon_colon: *out = *source; return;
    case mode_colon_cols: select_table_variables(source, out, info); return;
    case mode_rows_colon:
    case mode_rows_cols: {
        W result;
        select_table_rows(source, info.row_positions, result, info.mode == mode_rows_colon, info.var_positions);
        *out = *result;
        return;
    }
    default: frame::internal_error("table subscripting: the descriptor was not built");
    }
}

} // namespace zenvol
