// Writing one variable of the right-hand table into one variable of the
// target: class reconciliation, then the writer of the pair of classes.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "table/assign.hpp"
#include "table/messages.hpp"

namespace zenvol {

void check_table_write(long var_rows, long var_width, long value_rows, long value_width,
                       const table_subscript_info& info)
{
    if (var_width != value_width)
        frame::user_error(msg::variable_row_width);
    if (writes_all_rows(info)) {
        if (value_rows != 1 && value_rows != var_rows)
            frame::user_error(msg::variable_height);
        return;
    }
    // The assignment has matched the value's height with the listed rows
    // and grown the variable to reach them; a caller that did not gets a
    // message, never a write outside the payload.
    if (value_rows != 1 && value_rows != static_cast<long>(info.row_positions.size()))
        frame::user_error(msg::variable_height);
    for (long p : info.row_positions)
        if (p < 0 || p >= var_rows)
            frame::internal_error("table assignment: a row position lies outside the variable");
}

template <class E>
void copy_table_elements(matrix<E>& variable, const matrix<E>& value, const table_subscript_info& info)
{
    const long rows = variable.dims()[0], width = row_width(variable.dims());
    const long value_rows = value.dims()[0];
    check_table_write(rows, width, value_rows, row_width(value.dims()), info);
    E* dst = variable.data();
    const E* src = value.data();
    for_each_table_write(rows, width, value_rows, info,
                         [&](long r, long j, long k) { dst[j * rows + r] = src[j * value_rows + k]; });
}

template void copy_table_elements<std::string>(matrix<std::string>&, const matrix<std::string>&,
                                               const table_subscript_info&);
template void copy_table_elements<zo_calendar_duration_elem>(matrix<zo_calendar_duration_elem>&,
                                                             const matrix<zo_calendar_duration_elem>&,
                                                             const table_subscript_info&);

namespace {

[[noreturn]] void refuse_variable_pair(int value_code, int variable_code)
{
    frame::user_error(msg::variable_conversion, type_str(value_code), type_str(variable_code));
}

// Element values of a cell or a struct field: the variable's element takes
// the value's element as a new object sharing its payload.
void copy_element_values(matrix<W>& variable, const matrix<W>& value, const table_subscript_info& info)
{
    const long rows = variable.dims()[0], width = row_width(variable.dims());
    const long value_rows = value.dims()[0];
    W* dst = variable.data();
    const W* src = value.data();
    for_each_table_write(rows, width, value_rows, info, [&](long r, long j, long k) {
        dst[j * rows + r] = std::make_shared<zo_obj>(*src[j * value_rows + k]);
    });
}

void assign_cell_table_variable(zo_obj& variable, const zo_obj& value, const table_subscript_info& info)
{
    variable.copy_on_write();
    auto& to = variable.get<cell_array>();
    const auto& from = value.get<cell_array>();
    check_table_write(to.dims()[0], row_width(to.dims()), from.dims()[0], row_width(from.dims()), info);
    copy_element_values(to, from, info);
}

void assign_struct_table_variable(zo_obj& variable, const zo_obj& value, const table_subscript_info& info)
{
    variable.copy_on_write();
    auto& to = variable.get<structure>();
    const auto& from = value.get<structure>();
    if (!field_names_equal(to.data(), from.data()))
        frame::user_error(msg::struct_fields_differ);
    check_table_write(to.dims()[0], row_width(to.dims()), from.dims()[0], row_width(from.dims()), info);
    for (const std::string& name : from.fieldnames())
        copy_element_values(to.get_field_table(name), from.get_field_table(name), info);
}

// A function handle is one value: replaced whole, and only at row 1.
void assign_handle_table_variable(zo_obj& variable, const zo_obj& value, const table_subscript_info& info)
{
    if (value.type != tc_function_handle)
        refuse_variable_pair(value.type, variable.type);
    for (long p : info.row_positions)
        if (p > 0)
            frame::user_error(msg::handle_variable_write);
    variable = value;
}

V colon_subscript() { return std::make_shared<zo_obj>(":", tc_char); }

// The rows the descriptor writes as a subscript of the variable itself: ':'
// or a column of 1-based positions.
V row_position_subscript(const table_subscript_info& info)
{
    if (writes_all_rows(info))
        return colon_subscript();
    const long n = static_cast<long>(info.row_positions.size());
    auto* p = new matrix<double>(n, 1);
    for (long k = 0; k < n; ++k)
        (*p)[k] = static_cast<double>(info.row_positions[static_cast<std::size_t>(k)] + 1);
    return std::make_shared<zo_obj>(tc_double, p);
}

// The chosen rows of a categorical variable, by the rules of categorical
// assignment (codes, new categories, protection): block on the variable.
void assign_categorical_table_variable(W& variable, const V& value, const table_subscript_info& info)
{
    const dim_vec& d = variable->base()->dims();
    const long rows = d[0], width = row_width(d);
    // A text scalar names one category, whatever its length.
    const bool one_name = value->type != tc_categorical;
    const long value_rows = one_name ? 1 : value->base()->dims()[0];
    check_table_write(rows, width, value_rows, one_name ? width : row_width(value->base()->dims()), info);
    const bool all = writes_all_rows(info);
    const long selected = all ? rows : static_cast<long>(info.row_positions.size());
    if (selected == 0 || width == 0)
        return;
    V rhs = value;
    // One value row for several rows of a wide variable: that row repeated.
    if (!one_name && value_rows == 1 && selected != 1 && width != 1) {
        Ins read{value, std::make_shared<zo_obj>(tc_double, new matrix<double>(selected, 1, 1.0)), colon_subscript()};
        Outs out{std::make_shared<zo_obj>()};
        builtin_block(read, out);
        rhs = out[0];
    }
    Ins write{variable, row_position_subscript(info), colon_subscript(), rhs};
    Outs none;
    builtin_block(write, none);
}

// The writer of the pair of classes, once they are reconciled.
void write_variable(W& variable, const V& value, const table_subscript_info& info)
{
    zo_obj& var = *variable;
    const zo_obj& b = *value;
    const int a = var.type;
    if (is_dense_code(a) || is_sparse_code(a)) {
        if (!is_dense_code(b.type) && !is_sparse_code(b.type))
            refuse_variable_pair(b.type, a);
        var.copy_on_write();
        const auto dense_value = [&](auto write) {
            frame::dispatch_dense(b.type, write, [&] { refuse_variable_pair(b.type, a); });
        };
        if (is_dense_code(a)) {
            if (!is_dense_code(b.type))
                refuse_variable_pair(b.type, a);
            frame::dispatch_dense_pair(
                a, b.type,
                [&](auto t, auto u) {
                    using T = typename decltype(t)::type;
                    using U = typename decltype(u)::type;
                    copy_into_table_variable<T, U>(var.get<matrix<T>>(), b.get<matrix<U>>(), info);
                },
                [] {});
            return;
        }
        frame::dispatch_sparse(
            a,
            [&](auto t) {
                using T = typename decltype(t)::type;
                auto& to = var.get<sparse_matrix<T>>();
                if (is_sparse_code(b.type)) {
                    frame::dispatch_sparse(
                        b.type,
                        [&](auto u) {
                            using U = typename decltype(u)::type;
                            if constexpr (!is_complex_v<T> && is_complex_v<U>)
                                refuse_variable_pair(b.type, a);
                            else
                                copy_into_sparse_table_variable(to, b.get<sparse_matrix<U>>(), info);
                        },
                        [] {});
                    return;
                }
                dense_value([&](auto u) {
                    using U = typename decltype(u)::type;
                    if constexpr (!is_complex_v<T> && is_complex_v<U>)
                        refuse_variable_pair(b.type, a);
                    else
                        copy_into_sparse_table_variable(to, b.get<matrix<U>>(), info);
                });
            },
            [] {});
        return;
    }
    switch (a) {
    case tc_function_handle: return assign_handle_table_variable(var, b, info);
    case tc_struct:
        if (b.type != tc_struct)
            break;
        return assign_struct_table_variable(var, b, info);
    case tc_string:
        if (b.type != tc_string)
            break;
        var.copy_on_write();
        return copy_table_elements(var.get<matrix<std::string>>(), b.get<matrix<std::string>>(), info);
    case tc_cell:
        if (b.type != tc_cell)
            break;
        return assign_cell_table_variable(var, b, info);
    case tc_datetime:
        if (b.type != tc_datetime)
            break;
        // The instants are written; the variable keeps its format and zone.
        var.copy_on_write();
        return copy_into_table_variable(var.get<datetime>().data(), b.get<datetime>().data(), info);
    case tc_duration:
        var.copy_on_write();
        if (b.type == tc_duration)
            return copy_into_table_variable(var.get<duration>().data(), b.get<duration>().data(), info);
        if (b.type == tc_double)
            return copy_into_table_variable(var.get<duration>().data(), b.get<matrix<double>>(), info);
        break;
    case tc_calendar_duration:
        if (b.type != tc_calendar_duration)
            break;
        var.copy_on_write();
        return copy_table_elements(var.get<calendar_duration>().data(), b.get<calendar_duration>().data(), info);
    case tc_categorical: return assign_categorical_table_variable(variable, value, info);
    default: break;
    }
    refuse_variable_pair(b.type, a);
}

} // namespace

// Its rows are the outer table's rows: the outer subscript, resolved against
// the outer table (its row names or row times), reaches t2 as positions.
void build_nested_table_descriptor(table_subscript_info& inner, const V& variable, const V& value,
                                   const table_subscript_info& outer)
{
    const V rows = row_position_subscript(outer), colon = colon_subscript();
    table_subscript_info_init(inner);
    build_table_subscript_info(inner, Ins{variable, rows, colon, value}, 0);
}

bool assign_table_variable(W& variable, V& value, const table_subscript_info& info)
{
    {
        working_target target(variable);
        convert_assign_rhs(target, value, true);
        // A promoted class lands in the slot's own object.
        target.settle();
    }
    const int a = variable->type, b = value->type;
    if (a != tc_table && a != tc_timetable) {
        write_variable(variable, value, info);
        return true;
    }
    if (b != tc_table && b != tc_timetable && !is_deletion_value(*value))
        refuse_variable_pair(b, a);
    return false;
}

} // namespace zenvol
