// Table results. Side by side: the variables of every table, rows matched by
// row name to the first table that has names, no variable name twice. One
// under another: variables matched by name to the first table, each result
// variable the vertical join of that variable of every table.
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::concat {

namespace {

using names = std::vector<std::string>;

// Position of the first equal name of each target name in the given names;
// false when one is missing.
bool positions_of(const names& target, const names& given, std::vector<long>& at)
{
    std::unordered_map<std::string, long> first;
    first.reserve(given.size());
    for (std::size_t k = given.size(); k-- > 0;)
        first[given[k]] = static_cast<long>(k);
    at.clear();
    for (const std::string& name : target) {
        auto it = first.find(name);
        if (it == first.end())
            return false;
        at.push_back(it->second);
    }
    return true;
}

// The same positions, or the alignment message when the names do not match.
std::vector<long> alignment(const names& target, const names& given, const std::string& message)
{
    std::vector<long> at;
    if (target.size() != given.size() || !positions_of(target, given, at))
        throw std::invalid_argument(message);
    return at;
}

void align_table_rows(V& entry, const names& target, const names& given, const std::string& message)
{
    if (given == target)
        return;
    const std::vector<long> at = alignment(target, given, message);
    W rows = zo_obj::make_matrix<int32>(1, static_cast<long>(at.size()));
    for (std::size_t k = 0; k < at.size(); ++k)
        rows->get<matrix<int32>>()[static_cast<long>(k)] = static_cast<int32>(at[k] + 1);
    Ins args{entry, rows, std::make_shared<zo_obj>(":", tc_char)};
    Outs slot = frame::fresh_slots(1);
    builtin_block(args, slot);
    entry = slot[0];
}

void table_horzcat(Ins& operands, names& rows, names& vars)
{
    static const std::string row_message = frame::tr(concat_msg::row_names_differ);
    std::unordered_set<std::string> seen;
    names all;
    for (V& entry : operands) {
        const names given = entry->get<table>().row_names();
        if (!rows.empty())
            align_table_rows(entry, rows, given, row_message);
        else
            rows = given;
        for (const std::string& name : entry->get<table>().col_names()) {
            if (!seen.insert(name).second)
                frame::user_error(concat_msg::variable_names_repeat);
            all.push_back(name);
        }
    }
    if (!all.empty())
        vars = std::move(all);
}

void table_vertcat(Ins& operands, names& rows, names& vars)
{
    static const std::string var_message = frame::tr(concat_msg::variable_names_differ);
    std::set<std::string> seen;
    bool any = false;
    for (V& entry : operands) {
        const names given = entry->get<table>().col_names();
        if (vars.empty())
            vars = given;
        else
            align_variables(entry, vars, given, var_message);
        for (const std::string& name : entry->get<table>().row_names()) {
            if (!seen.insert(name).second)
                frame::user_error(concat_msg::row_names_repeat);
            any = true;
        }
    }
    if (!any)
        return;
    long m = 1;
    for (const V& entry : operands) {
        const table& t = entry->get<table>();
        if (!t.row_names().empty()) {
            rows.insert(rows.end(), t.row_names().begin(), t.row_names().end());
            m += static_cast<long>(t.row_names().size());
            continue;
        }
        for (long r = 0; r < t.height(); ++r, ++m)
            rows.push_back(internal::generate_newName(seen, "Row" + std::to_string(m)));
    }
}

} // namespace

void align_variables(V& entry, const std::vector<std::string>& target, const std::vector<std::string>& given,
                     const std::string& message)
{
    if (given == target)
        return;
    const std::vector<long> at = alignment(target, given, message);
    const tabular_base& old = entry->get<tabular_base>();
    auto copy = std::static_pointer_cast<tabular_base>(old.clone());
    for (std::size_t k = 0; k < at.size(); ++k)
        copy->set_column(static_cast<long>(k), old.column(at[k]));
    entry = std::make_shared<const zo_obj>(entry->type, std::move(copy));
}

void check_kept_sizes(const layout& l, bool vertical)
{
    for (const V& v : l.operands) {
        const dim_vec& d = v->base()->dims();
        if (vertical && d[1] != l.dims[1])
            frame::user_error(concat_msg::cols_differ);
        if (!vertical && d[0] != l.dims[0])
            frame::user_error(concat_msg::rows_differ);
    }
}

namespace {

// Variables that are tables are joined by the whole engine in turn, a few
// kilobytes of stack a level: past this depth the join is refused, with a
// message of its own that every level above passes on unchanged.
constexpr int most_nested_joins = 200;
thread_local int nested_joins = 0;
thread_local bool join_refused = false;

} // namespace

// The joins of one variable of every stacked table or timetable.
W join_variable(const Ins& operands, long k)
{
    Ins columns;
    for (const V& v : operands)
        columns.push_back(v->get<tabular_base>().column(k));
    Outs slot = frame::fresh_slots(1);
    if (nested_joins >= most_nested_joins) {
        join_refused = true;
        frame::user_error(concat_msg::tables_nested_too_deeply, most_nested_joins);
    }
    struct level {
        level() { ++nested_joins; }
        ~level()
        {
            if (--nested_joins == 0)
                join_refused = false;
        }
    } here;
    try {
        vertcat_values(columns, slot, true);
    } catch (...) {
        if (join_refused)
            throw;
        frame::user_error(concat_msg::variable_failed, static_cast<int>(k + 1));
    }
    return slot[0];
}

void join_table(Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    collect(in, l, vertical, flag, {counted::as_is, true});
    check_kept_sizes(l, vertical);
    auto result = std::make_shared<table>(l.dims[0], l.dims[1], false);
    names rows, vars;
    if (vertical)
        table_vertcat(l.operands, rows, vars);
    else
        table_horzcat(l.operands, rows, vars);
    result->col_names(vars);
    result->row_names() = rows;
    if (vertical) {
        for (long k = 0; k < l.dims[1]; ++k)
            result->set_column(k, join_variable(l.operands, k));
    } else {
        long b = 0;
        for (const V& v : l.operands) {
            const table& t = v->get<table>();
            for (long j = 0; j < t.width(); ++j)
                result->set_column(b + j, t.column(j));
            b += t.width();
        }
    }
    frame::write_result(out, 0, zo_obj(tc_table, std::move(result)));
}

} // namespace zenvol::concat
