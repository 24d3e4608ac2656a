// A new table variable at the table's height: its class and its other
// dimensions stay, every row is fresh (the value it was copied from leaves
// nothing behind in rows the assignment does not write).
#include <utility>
#include <vector>

#include "frame/frame.hpp"
#include "table/assign.hpp"
#include "table/messages.hpp"

namespace zenvol {

namespace {

bool resizable_variable(int code)
{
    return is_dense_code(code) || is_sparse_code(code) || code == tc_struct || code == tc_string ||
           code == tc_cell || code == tc_datetime || code == tc_duration || code == tc_calendar_duration;
}

} // namespace

// Variables in order, a nested table's before the next variable of the table
// holding it, from a stack of tables of its own (each with the variable it
// reads next): tables nested however deep are checked on a flat call stack.
void check_table_height(const tabular_base& table, long n)
{
    if (n <= 1)
        return;
    std::vector<std::pair<const tabular_base*, long>> tables{{&table, 0}};
    while (!tables.empty()) {
        auto& [t, next] = tables.back();
        if (next == t->width()) {
            tables.pop_back();
            continue;
        }
        const zo_obj& v = *t->column(next++);
        if (v.type == tc_table || v.type == tc_timetable)
            tables.push_back({&v.get<tabular_base>(), 0});
        else if (v.type == tc_function_handle)
            frame::user_error(msg::handle_variable_write);
        else if (tabular_base::one_element(v))
            frame::user_error(msg::variable_not_resizable, type_str(v.type));
    }
}

void resize_variable_rows(W& variable, long n)
{
    const int code = variable->type;
    if (code == tc_table || code == tc_timetable) {
        check_table_height(variable->get<tabular_base>(), n);
        variable->copy_on_write();
        auto& t = variable->get<tabular_base>();
        t.resize_rows(0);
        t.resize_rows(n);
        return;
    }
    if (!resizable_variable(code))
        frame::user_error(msg::variable_not_resizable, type_str(code));
    variable->copy_on_write();
    payload_base& p = *variable->base();
    dim_vec d = p.dims();
    d[0] = 0;
    // A struct keeps its fields through the conservative form.
    if (code == tc_struct) {
        p.conservative_resize(d);
        d[0] = n;
        p.conservative_resize(d);
        return;
    }
    p.resize(d);
    d[0] = n;
    p.resize(d);
}

} // namespace zenvol
