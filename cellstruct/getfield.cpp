// getfield: fields of struct arrays along paths, table and timetable
// variables and properties, fields of plug-in values (registered by the struct file).
#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"
#include "indexing/indexing.hpp"

namespace zenvol {

namespace {

constexpr int plugin_field_read = 31;

zo_obj single_field(const structure& s, const zo_obj& name);
zo_obj path_walk(const Ins& in);
zo_obj table_read(Ins& in);
zo_obj timetable_read(Ins& in);

} // namespace

// Chooses the reader by the class of the first input. Only structs accept more than one step after
// the value; the other supported classes take exactly one selector.
void builtin_getfield(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    const zo_obj& a = *in[0];
    const bool two = in.size() == 2;
    switch (a.type) {
    case tc_struct:
        // With a single name, a struct array may yield a list of values. With more steps,
        // path_walk follows one value from step to step and returns one.
        frame::write_result(out, 0, two ? single_field(a.get<structure>(), *in[1]) : path_walk(in));
        return;
    case tc_extern: {
        if (!two)
            frame::user_error(cellstruct_msg::one_plugin_index);
        int status = 0;
        W r = internal::plugin_manager::get_instance().apply_operator(plugin_field_read, in, status);
        // When the plug-in manager returns null, the output slot is left as it came in.
        if (r)
            frame::write_result(out, 0, zo_obj(*r));
        return;
    }
    case tc_table:
        if (!two)
            frame::user_error(cellstruct_msg::one_table_variable);
        frame::write_result(out, 0, table_read(in));
        return;
    case tc_timetable:
        if (!two)
            frame::user_error(cellstruct_msg::one_table_variable);
        frame::write_result(out, 0, timetable_read(in));
        return;
    default: frame::user_error(cellstruct_msg::getfield_target);
    }
}

namespace {

// One field: the value of a 1-by-1 struct, else a comma-separated list of
// every element's value (empty without elements).
zo_obj single_field(const structure& s, const zo_obj& name)
{
    if (!cellstruct::is_name_text(name))
        frame::user_error(cellstruct_msg::field_name_text);
    std::string field = name.as_string();
    // The name is checked before the table is fetched, so a missing field ends in a message that
    // names it.
    if (!s.isfield(field))
        frame::user_error(cellstruct_msg::field_missing, field);
    const matrix<W>& table = s.get_field_table(field);
    if (table.numel() == 1)
        return zo_obj(*table[0]);
    std::vector<W> items;
    items.reserve(static_cast<std::size_t>(table.numel()));
    // Each list item is a new zo_obj, so the list does not hold the objects stored in the struct's
    // own field table.
    for (const W& e : table)
        items.push_back(std::make_shared<zo_obj>(*e));
    return zo_obj(tc_variable_list, new VariableList(std::move(items)));
}

// Names read one field each; index cells are parenthesis reads through block.
zo_obj path_walk(const Ins& in)
{
    V cur = in[0];
    // Each step is applied to the value the step before produced. For getfield(s, {2}, 'a', {1,3})
    // the loop reads s(2), then its field a, then element (1,3) of that.
    for (std::size_t k = 1; k < in.size(); ++k) {
        const zo_obj& step = *in[k];
        if (cellstruct::is_name_text(step)) {
            // Checked at every name, because an earlier step may have led to a value that has no
            // fields.
            if (cur->type != tc_struct)
                frame::user_error(cellstruct_msg::nested_not_struct);
            std::string field = step.as_string();
            W next = cur->get<structure>().get_field(field);
            if (!next)
                frame::user_error(cellstruct_msg::path_field_missing, field);
            cur = next;
        } else if (step.type == tc_cell) {
            const auto& subs = step.get<cell_array>();
            // The call gets the current value followed by the subscripts: a step {1,3} becomes
            // block(cur, 1, 3).
            Ins args{cur};
            args.insert(args.end(), subs.begin(), subs.end());
            Outs slot = frame::fresh_slots(1);
            builtin_block(args, slot);
            cur = slot[0];
        } else {
            frame::user_error(cellstruct_msg::path_step);
        }
    }
    return zo_obj(*cur);
}

// "RowNames"/"RowTimes" and "VariableNames" as properties, anything else one variable.
zo_obj table_read(Ins& in)
{
    const auto& t = in[0]->get<table>();
    // Property names are tried before variables, so a variable that is itself called
    // "VariableNames" is not reached by that text.
    if (cellstruct::is_name_text(*in[1])) {
        std::string text = in[1]->as_string();
        // A table without row names gives a 0-by-0 cell; text_column would make it 0-by-1.
        if (text == "RowNames")
            return t.row_names().empty() ? zo_obj(tc_cell, new cell_array(0, 0)) : cellstruct::text_column(t.row_names());
        if (text == "VariableNames")
            return cellstruct::text_row(t.col_names());
    }
    // Whatever is not a property name is resolved to variable positions. A selector that matches
    // several variables, or none, is an error, so the first of several is not quietly returned.
    std::vector<long> vars = internal::parse_vars(in);
    if (vars.size() != 1)
        frame::user_error(cellstruct_msg::one_table_variable);
    return zo_obj(*t.column(vars[0]));
}

zo_obj timetable_read(Ins& in)
{
    const auto& t = in[0]->get<timetable>();
    if (cellstruct::is_name_text(*in[1])) {
        std::string text = in[1]->as_string();
        if (text == "RowTimes") {
            const std::vector<double>& ms = t.row_names();
            const long n = static_cast<long>(ms.size());
            // No rows give a 0-by-0 result, five rows a 5-by-1 column.
            const dim_vec d = n == 0 ? dim_vec{0, 0} : dim_vec{n, 1};
            // The row times are held as plain doubles in either case and copied unchanged; this
            // flag alone decides whether they come back as datetime or duration. Format and time
            // zone are not part of those numbers and have to be set separately.
            if (t.is_row_names_datetime()) {
                auto* r = new datetime(d);
                std::copy(ms.begin(), ms.end(), r->data().begin());
                r->set_format(t.format());
                r->set_timezone(t.has_timezone() ? cellstruct::zone_id(t.timezone()) : std::string());
                return zo_obj(tc_datetime, r);
            }
            auto* r = new duration(d);
            std::copy(ms.begin(), ms.end(), r->data().begin());
            r->set_format(t.format());
            return zo_obj(tc_duration, r);
        }
        if (text == "VariableNames")
            return cellstruct::text_row(t.col_names());
    }
    // Timetables have their own selector parser, but the rule of exactly one variable is the same
    // as in table_read.
    std::vector<long> vars = internal::parse_timetable_vars(in);
    if (vars.size() != 1)
        frame::user_error(cellstruct_msg::one_table_variable);
    return zo_obj(*t.column(vars[0]));
}

} // namespace
} // namespace zenvol
