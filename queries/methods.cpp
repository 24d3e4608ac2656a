/*
 * Lists a class's visible methods, for a class name or an object. The metadata is looked up once,
 * method_names turns it into a list, and deliver_names receives both together with the two message
 * formats.
 */
#include "queries/class_listing.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(methods, R"(
methods 类方法名称。
    methods(ClassName) 显示类 ClassName 的公有非隐藏方法，包括继承的方法。
    methods(obj) 显示对象 obj 所属类的公有非隐藏方法。
    p = methods(___) 以字符向量元胞数组返回这些方法名称。
)");

std::vector<std::string> method_names(const std::shared_ptr<object_meta>& meta);

void builtin_methods(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    queries::deliver_names(in, out, meta, method_names(meta),
                         {"类 '%s' 不包含公有非隐藏方法。\n", "类 '%s' 包含如下方法：\n"});
}

// The constructor (or the class name) first, then the visible methods in the host's order.
std::vector<std::string> method_names(const std::shared_ptr<object_meta>& meta)
{
    std::vector<std::string> names;
    // Null metadata gives an empty list here; the same null pointer also reaches deliver_names.
    if (!meta)
        return names;
    const std::shared_ptr<object_method> ctor = meta->ctor();
    names.push_back(ctor ? ctor->name() : meta->classname());
    for (const auto& declared : meta->all_methods()) {
        // Visibility and the listed name come from the method that lookup returns, not from the
        // declared entry.
        const std::shared_ptr<object_method> m = meta->lookup_method(declared->name(), true);
        if (m && queries::is_visible(*m, m->access()))
            names.push_back(m->name());
    }
    return names;
}

} // namespace
} // namespace zenvol
