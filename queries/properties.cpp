/*
 * Lists a class's visible properties for a class name or an object. property_names filters the
 * metadata, and deliver_names receives the list, the metadata and the two message formats.
 */
#include "queries/class_listing.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(properties, R"(
properties 获取类的属性名。
    properties(ClassName) 显示类 ClassName 的公有 GetAccess 非隐藏属性，包括继承的属性。
    properties(obj) 显示对象 obj 所属类的这些属性。
    p = properties(___) 以字符向量元胞数组返回这些属性名称。
)");

std::vector<std::string> property_names(const std::shared_ptr<object_meta>& meta);

void builtin_properties(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    queries::deliver_names(in, out, meta, property_names(meta),
                         {"类 '%s' 不包含公有非隐藏属性。\n", "类 '%s' 包含如下属性：\n"});
}

std::vector<std::string> property_names(const std::shared_ptr<object_meta>& meta)
{
    std::vector<std::string> names;
    // Null metadata yields an empty list instead of a dereference.
    if (!meta)
        return names;
    for (const auto& declared : meta->all_properties()) {
        const std::shared_ptr<object_property> p = meta->lookup_property(declared->name());
        // Read access decides, so a property with restricted writing but public reading can still
        // be listed.
        if (p && queries::is_visible(*p, p->get_access()))
            names.push_back(p->name());
    }
    return names;
}

} // namespace
} // namespace zenvol
