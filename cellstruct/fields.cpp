// isfield, rmfield and fieldnames: questions on the names of fields
// (registered by the struct file).
#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// An element that is not a char vector counts as "no such field" instead of raising an error. The
// test comes first so that as_string sees char vectors alone.
bool has_field(const structure& s, const zo_obj& name)
{
    return name.is_char_vector() && s.isfield(name.as_string());
}

zo_obj field_flags(const structure& s, const zo_obj& names);
std::vector<std::string> names_to_remove(const zo_obj& names);
std::vector<std::string> visible_properties(const zo_obj& value, bool full);

} // namespace

void builtin_isfield(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    // A value that is not a struct answers false before the names are looked at, so an unsuitable
    // second argument raises no error in that case.
    if (in[0]->type != tc_struct) {
        frame::write_result(out, 0, zo_obj(false));
        return;
    }
    frame::write_result(out, 0, field_flags(in[0]->get<structure>(), *in[1]));
}

void builtin_rmfield(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    if (in[0]->type != tc_struct)
        frame::user_error(cellstruct_msg::first_not_struct);
    // The names are read first, so a bad names argument fails before any copy is made.
    std::vector<std::string> names = names_to_remove(*in[1]);
    zo_obj r(*in[0]);
    // Gives r its own payload before fields are removed; without it the removal could reach the
    // caller's struct. The reference s must be taken after this step.
    r.copy_on_write();
    auto& s = r.get<structure>();
    // An unknown name stops the loop with an error, even when earlier names were already removed.
    // Those removals touched r alone, and the output slot is not yet written.
    for (const std::string& name : names)
        if (!s.remove_field(name))
            frame::user_error(cellstruct_msg::no_such_field, name);
    frame::write_result(out, 0, std::move(r));
}

void builtin_fieldnames(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    bool full = false;
    if (in.size() == 2) {
        std::string option;
        // An option that cannot be read as text gets the same message as a text other than
        // "-full".
        try {
            option = in[1]->as_string();
        } catch (const std::invalid_argument&) {
            frame::user_error(cellstruct_msg::full_option);
        }
        if (option != "-full")
            frame::user_error(cellstruct_msg::full_option);
        full = true;
    }
    const zo_obj& a = *in[0];
    if (a.type == tc_struct)
        frame::write_result(out, 0, cellstruct::text_column(a.get<structure>().fieldnames()));
    else
        frame::write_result(out, 0, cellstruct::text_column(visible_properties(a, full)));
}

namespace {

// One char vector gives one flag; a cell or string array gives flags in its own shape, so a 2-by-3
// cell of names yields a 2-by-3 logical.
zo_obj field_flags(const structure& s, const zo_obj& names)
{
    if (names.is_char_vector())
        return zo_obj(s.isfield(names.as_string()));
    if (names.type == tc_cell) {
        const auto& c = names.get<cell_array>();
        // An empty list answers with a scalar false, not with an empty logical array.
        if (c.numel() == 0)
            return zo_obj(false);
        auto* r = new matrix<logical>(c.dims());
        for (long i = 0; i < c.numel(); ++i)
            (*r)[i] = has_field(s, *c[i]);
        return zo_obj(tc_logical, r);
    }
    if (names.type == tc_string) {
        const auto& m = names.get<matrix<std::string>>();
        if (m.numel() == 0)
            return zo_obj(false);
        auto* r = new matrix<logical>(m.dims());
        for (long i = 0; i < m.numel(); ++i)
            (*r)[i] = s.isfield(m[i]);
        return zo_obj(tc_logical, r);
    }
    frame::user_error(cellstruct_msg::isfield_names);
}

std::vector<std::string> names_to_remove(const zo_obj& names)
{
    // One name is an empty char array of whatever shape or a single 1-by-n row. A 2-by-3 char
    // matrix does not qualify.
    const bool char_row =
        names.type == tc_char && (names.base()->numel() == 0 || (names.base()->ndims() == 2 && names.base()->rows() == 1));
    if (char_row || (names.type == tc_string && names.base()->numel() == 1))
        return {names.as_string()};
    if (names.is_cell_of_char_vector()) {
        std::vector<std::string> list;
        internal::as_string_vector(list, names, true);
        return list;
    }
    frame::user_error(cellstruct_msg::rmfield_names);
}

std::vector<std::string> visible_properties(const zo_obj& value, bool full)
{
    std::shared_ptr<object_meta> meta = get_classdef_meta(value);
    if (!meta)
        frame::user_error(cellstruct_msg::fieldnames_class, type_str(value.type));
    std::vector<std::string> entries;
    for (const auto& listed : meta->all_properties()) {
        // The listed entry serves just for its name; access, the hidden flag and the defining
        // class are read from the property that the lookup returns.
        std::shared_ptr<object_property> p = meta->lookup_property(listed->name());
        if (!p || p->get_access() != 0 || p->hidden())
            continue;
        std::string entry = p->name();
        if (full) {
            // A property whose defining class the host cannot name is listed plain.
            std::shared_ptr<object_meta> owner = get_classdef_meta(p->classid());
            // The suffix marks inherited properties: for a value of class D, a property p defined
            // in class B is listed as p, the inherited_from text and B, while one defined in D
            // stays plain.
            if (owner && owner->classname() != meta->classname())
                entry += cellstruct_msg::inherited_from + owner->classname();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace
} // namespace zenvol
