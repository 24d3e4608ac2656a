// Objects for trying the class queries: a few classes the stand-in host
// knows by name, and constructors of their objects, of function handles,
// of plug-in values and of structs.
#include <algorithm>

#include "host_args.hpp"
#include "host_functions.hpp"

namespace zv {
namespace {

using namespace zenvol;

std::shared_ptr<object_meta> make_class(const std::string& name, const std::string& full, bool is_handle)
{
    return std::make_shared<object_meta>(name, full, is_handle);
}

void add_methods(object_meta& m, std::initializer_list<object_method> methods)
{
    for (const object_method& x : methods)
        m.add_method(std::make_shared<object_method>(x));
}

// Each property names m as its defining class, so m must be registered first
// (registration gives it its class id).
void add_properties(object_meta& m, std::initializer_list<object_property> props)
{
    for (const object_property& x : props)
        m.add_property(std::make_shared<object_property>(x.name(), x.get_access(), x.hidden(), m.classid()));
}

// Base <- Shape, Base <- Mark, (Shape, Mark) <- Point; the handle class bank.Account.
struct demo_classes {
    std::vector<std::shared_ptr<object_meta>> all;
    demo_classes()
    {
        auto base = make_class("Base", "Base", false);
        auto shape = make_class("Shape", "Shape", false);
        auto mark = make_class("Mark", "Mark", false);
        auto point = make_class("Point", "Point", false);
        auto empty = make_class("Plain", "Plain", false);
        auto account = make_class("Account", "bank.Account", true);
        all = {base, shape, mark, point, empty, account};
        for (const auto& m : all)
            register_classdef(m);
        add_methods(*base, {{"Base"}, {"describe"}});
        add_properties(*base, {{"id"}});
        add_methods(*shape, {{"Shape"}, {"area"}, {"secret", 1}, {"helper", 0, true}});
        add_properties(*shape, {{"name"}, {"token", 1}, {"internal", 0, true}});
        shape->add_superclass(base);
        add_methods(*mark, {{"Mark", 1}, {"label"}});
        mark->add_superclass(base);
        add_methods(*point, {{"norm"}, {"scale"}});
        add_properties(*point, {{"x"}, {"y"}});
        point->add_superclass(shape);
        point->add_superclass(mark);
        add_methods(*account, {{"Account"}, {"deposit"}, {"withdraw"}});
        add_properties(*account, {{"Balance"}, {"Owner", 2}});
    }
    ~demo_classes()
    {
        for (const auto& m : all)
            unregister_classdef(m->fullname());
    }
};
const demo_classes demo;

// make_object(classname): an object of a class the host knows.
void make_object(Ins& in, Outs& out)
{
    if (in.size() != 1)
        args::refuse(internal::host_format(msg::usage, "make_object(classname)"));
    std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    if (!meta)
        args::refuse(internal::host_text(msg::unknown_object_class));
    if (meta->is_handle_class())
        *out[0] = zo_obj(tc_handle, new handle(meta));
    else
        *out[0] = zo_obj(tc_object, new object(meta));
}

// make_function_handle(text, kind): kind 0 anonymous, 1 named.
void make_function_handle(Ins& in, Outs& out)
{
    if (in.size() != 2)
        args::refuse(internal::host_format(msg::usage, "make_function_handle(text, kind)"));
    *out[0] = zo_obj(tc_function_handle, new function_handle(in[0]->as_string(), static_cast<int>(in[1]->as_int())));
}

// make_extern(): a plug-in value.
void make_extern(Ins& in, Outs& out)
{
    if (!in.empty())
        args::refuse(internal::host_format(msg::usage, "make_extern()"));
    *out[0] = zo_obj(tc_extern, new plugin_payload("demo"));
}

// make_struct(name, value, ...): a 1x1 struct.
void make_struct(Ins& in, Outs& out)
{
    if (in.size() % 2 != 0)
        args::refuse(internal::host_format(msg::usage, "make_struct(name, value, ...)"));
    auto* s = new structure();
    zo_obj result(tc_struct, s);
    for (std::size_t k = 0; k + 1 < in.size(); k += 2)
        s->set_field(in[k]->as_string(), std::make_shared<zo_obj>(*in[k + 1]));
    *out[0] = std::move(result);
}

// make_string(cell): a string array of the cell's texts, same dimensions.
void make_string(Ins& in, Outs& out)
{
    if (in.size() != 1 || in[0]->type != tc_cell)
        args::refuse(internal::host_format(msg::cell_of_texts, "make_string"));
    const cell_array& c = in[0]->get<cell_array>();
    auto* m = new matrix<std::string>(c.dims());
    zo_obj result(tc_string, m);
    for (long k = 0; k < c.numel(); ++k)
        (*m)[k] = c[k]->as_string();
    *out[0] = std::move(result);
}

// make_char(cell): a char matrix of the cell's texts as rows, padded with blanks.
void make_char(Ins& in, Outs& out)
{
    if (in.size() != 1 || in[0]->type != tc_cell)
        args::refuse(internal::host_format(msg::cell_of_texts, "make_char"));
    const std::vector<std::string> rows = args::texts(in[0], "make_char");
    std::size_t width = 0;
    for (const std::string& r : rows)
        width = std::max(width, r.size());
    const long n = static_cast<long>(rows.size());
    auto* m = new matrix<char>(n, static_cast<long>(width), ' ');
    zo_obj result(tc_char, m);
    for (long r = 0; r < n; ++r)
        for (std::size_t c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c)
            (*m)[r + static_cast<long>(c) * n] = rows[static_cast<std::size_t>(r)][c];
    *out[0] = std::move(result);
}

ZV_HOST_FUNCTION(make_object, make_object);
ZV_HOST_FUNCTION(make_string, make_string);
ZV_HOST_FUNCTION(make_char, make_char);
ZV_HOST_FUNCTION(make_function_handle, make_function_handle);
ZV_HOST_FUNCTION(make_extern, make_extern);
ZV_HOST_FUNCTION(make_struct, make_struct);

} // namespace
} // namespace zv
