/*
 * Lists direct and inherited superclasses by walking the class metadata. superclass_names runs
 * collect to gather names depth first, removes repeats, and deliver_names takes the result.
 */
#include <unordered_set>

#include "queries/class_listing.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(superclasses, R"(
superclasses 超类的名称。
    superclasses(ClassName) 显示类 ClassName 的可见超类名称。
    superclasses(obj) 显示对象 obj 所属类的可见超类名称。
    s = superclasses(___) 以字符向量元胞数组返回这些超类名称。
)");

std::vector<std::string> superclass_names(const std::shared_ptr<object_meta>& meta);

void builtin_superclasses(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    queries::deliver_names(in, out, meta, superclass_names(meta), {"没有 %s 类的超类。\n", "类 %s 的超类：\n"});
}

// Depth-first; each class is entered once, so a cycle in the metadata ends the descent.
void collect(const object_meta& meta, std::vector<std::string>& names, std::unordered_set<const object_meta*>& visited)
{
    for (const superclass_ref& s : meta.superclasses()) {
        const std::shared_ptr<object_meta> parent = s.meta.lock();
        if (!parent)
            continue; // its metadata is gone: left out with its ancestors
        // The name goes in before the visited check, so a parent reached by two paths is recorded
        // twice and descended into once.
        names.push_back(s.name);
        if (visited.insert(parent.get()).second)
            collect(*parent, names, visited);
    }
}

std::vector<std::string> superclass_names(const std::shared_ptr<object_meta>& meta)
{
    std::vector<std::string> all, names;
    if (!meta)
        return names;
    // The starting class counts as visited, so a cycle leading back to it does not enter it again.
    std::unordered_set<const object_meta*> visited{meta.get()};
    collect(*meta, all, visited);
    std::unordered_set<std::string> seen;
    // The first occurrence stays: if B and C both derive from A, the gathered B, A, C, A becomes
    // B, A, C.
    for (std::string& n : all)
        if (seen.insert(n).second)
            names.push_back(std::move(n));
    return names;
}

} // namespace
} // namespace zenvol
