// setfield and setfield_inplace: one body assigns a nested field, a table
// or timetable variable or property, or a field of a plug-in value
// (registered by the struct file).
#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr int plugin_field_assign = 32;

void setfield_core(Ins& in, Outs& out, bool in_place);
bool is_struct_or_empty(const zo_obj& v);
void struct_walk(Ins& in, Outs& out, bool in_place);
void table_assign(Ins& in);
void timetable_assign(Ins& in);

} // namespace

void builtin_setfield(Ins& in, Outs& out) { setfield_core(in, out, false); }

void builtin_setfield_inplace(Ins& in, Outs& out) { setfield_core(in, out, true); }

namespace {

// The function form on a table, timetable or plug-in value works on a copy
// of input 0 and returns it; the in-place form changes input 0.
void setfield_core(Ins& in, Outs& out, bool in_place)
{
    frame::check_counts(in, out, 3, frame::unbounded, 1, 1);
    const zo_obj& a = *in[0];
    if (a.type == tc_struct) {
        if (a.base()->numel() != 1)
            frame::user_error(cellstruct_msg::dot_assign_scalar);
        struct_walk(in, out, in_place);
        return;
    }
    if (a.type == tc_extern || a.type == tc_table || a.type == tc_timetable) {
        if (a.type == tc_extern && in.size() != 3)
            frame::user_error(cellstruct_msg::one_plugin_index);
        Ins args = in;
        W target = in_place ? std::const_pointer_cast<zo_obj>(in[0]) : std::make_shared<zo_obj>(a);
        args[0] = target;
        if (a.type == tc_extern) {
            int status = 0;
            internal::plugin_manager::get_instance().apply_operator(plugin_field_assign, args, status);
        } else {
            target->copy_on_write();
            if (a.type == tc_table)
                table_assign(args);
            else
                timetable_assign(args);
        }
        if (!in_place)
            frame::write_result(out, 0, std::move(*target));
        return;
    }
    if (!is_struct_or_empty(a))
        frame::user_error(cellstruct_msg::dot_assign_class);
    struct_walk(in, out, in_place);
}

bool is_struct_or_empty(const zo_obj& v)
{
    if (v.type == tc_struct || v.type == tc_void)
        return true;
    if (is_dense_code(v.type) || v.type == tc_string || v.type == tc_cell)
        return v.base()->numel() == 0;
    return false;
}

// A struct keeps its payload and fields; anything else becomes a struct without fields.
void make_struct(zo_obj& v)
{
    if (v.type != tc_struct)
        v.reset(tc_struct, false);
}

// Every name is read before anything changes; each level is reached through
// the value object stored in its field and detached only where shared.
void struct_walk(Ins& in, Outs& out, bool in_place)
{
    const std::size_t m = in.size() - 2;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < m; ++k)
        names.push_back(cellstruct::field_name_argument(*in[k + 1], static_cast<int>(k + 2)));
    // Taken before the walk: the value may be the target itself (s.a = s),
    // whose payload the walk then detaches instead of storing it in itself.
    W stored = std::make_shared<zo_obj>(*in.back());

    W root = in_place ? std::const_pointer_cast<zo_obj>(in[0]) : std::make_shared<zo_obj>(*in[0]);
    make_struct(*root);
    zo_obj* cur = root.get();
    for (std::size_t k = 0; k < m; ++k) {
        if (!is_struct_or_empty(*cur))
            frame::user_error(cellstruct_msg::field_not_struct, names[k - 1]);
        make_struct(*cur);
        cur->copy_on_write();
        auto& s = cur->get<structure>();
        if (k + 1 == m) {
            // A new object sharing the value's payload: a later in-place
            // change of this field cannot reach the caller's variable.
            s.set_field(names[k], stored, false);
            break;
        }
        W next = s.get_field(names[k]);
        if (!next) {
            next = std::make_shared<zo_obj>(tc_struct, new structure());
            s.set_field(names[k], next, false);
        }
        cur = next.get();
    }
    if (!in_place)
        frame::write_result(out, 0, std::move(*root));
}

std::vector<std::string> names_of(const V& v, const char* id)
{
    std::vector<std::string> names;
    try {
        internal::as_string_vector(names, v, true);
    } catch (const std::invalid_argument&) {
        frame::user_error(id);
    }
    return names;
}

bool variable_names(tabular_base& t, Ins& in)
{
    if (!cellstruct::is_name_text(*in[1]) || in[1]->as_string() != "VariableNames")
        return false;
    std::vector<std::string> names = names_of(in[2], cellstruct_msg::var_names_text);
    if (static_cast<long>(names.size()) != t.width())
        frame::user_error(cellstruct_msg::var_names_count);
    t.col_names(std::move(names));
    return true;
}

// The rows are tested before the subscript is resolved.
void assign_variable(tabular_base& t, Ins& in, std::vector<long> (*parse)(const Ins&))
{
    if (internal::getDimVec(in[2])[0] != t.height())
        frame::user_error(cellstruct_msg::variable_rows);
    std::vector<long> vars = parse(in);
    if (vars.size() != 1)
        frame::user_error(cellstruct_msg::one_table_variable);
    t.set_column(vars[0], in[2]);
}

void table_assign(Ins& in)
{
    auto& t = std::const_pointer_cast<zo_obj>(in[0])->get<table>();
    if (variable_names(t, in))
        return;
    if (cellstruct::is_name_text(*in[1]) && in[1]->as_string() == "RowNames") {
        std::vector<std::string> names = names_of(in[2], cellstruct_msg::row_names_text);
        if (!names.empty() && static_cast<long>(names.size()) != t.height())
            frame::user_error(cellstruct_msg::row_names_count);
        t.row_names() = std::move(names);
        return;
    }
    assign_variable(t, in, &internal::parse_vars);
}

void timetable_assign(Ins& in)
{
    auto& t = std::const_pointer_cast<zo_obj>(in[0])->get<timetable>();
    if (variable_names(t, in))
        return;
    if (cellstruct::is_name_text(*in[1]) && in[1]->as_string() == "RowTimes") {
        const zo_obj& times = *in[2];
        if (times.type != tc_datetime && times.type != tc_duration)
            frame::user_error(cellstruct_msg::row_times_class);
        const dim_vec& d = times.base()->dims();
        if (d.size() != 2 || d[1] != 1)
            frame::user_error(cellstruct_msg::row_times_column);
        if (d[0] != t.height())
            frame::user_error(cellstruct_msg::row_times_count);
        if (times.type == tc_datetime) {
            const auto& dt = times.get<datetime>();
            t.set_row_names_by_datetime(std::vector<double>(dt.data().begin(), dt.data().end()));
            t.set_format(dt.format_utf8());
            t.set_timezone(dt.has_timezone() ? cellstruct::zone_id(dt.timezone()) : std::string());
        } else {
            const auto& du = times.get<duration>();
            t.set_row_names_by_duration(std::vector<double>(du.data().begin(), du.data().end()));
            t.set_format(du.get_format());
        }
        return;
    }
    assign_variable(t, in, &internal::parse_timetable_vars);
}

} // namespace
} // namespace zenvol
