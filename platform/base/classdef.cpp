/*
 * Keeps a process-wide table of class descriptions by full name and finds them again from a value,
 * a name or a class id. Registration, removal and table searches run under one mutex. Lookups hand
 * out shared pointers, so a description outlives its removal while someone holds it.
 */
#include <map>
#include <mutex>

#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

struct class_table {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<object_meta>> by_name; // full name
    long next_id = 1;
};

class_table& classes()
{
    static class_table* t = new class_table; // outlives every library's static objects
    return *t;
}

} // namespace

void register_classdef(const std::shared_ptr<object_meta>& meta)
{
    class_table& t = classes();
    std::lock_guard<std::mutex> g(t.lock);
    // Id 0 means none given yet; registering the same description again keeps its id.
    if (meta->classid() == 0)
        meta->set_classid(t.next_id++);
    t.by_name[meta->fullname()] = meta;
}

void unregister_classdef(const std::string& fullname) noexcept
{
    class_table& t = classes();
    std::lock_guard<std::mutex> g(t.lock);
    t.by_name.erase(fullname);
}

std::shared_ptr<object_meta> get_classdef_meta(const zo_obj& value)
{
    // An object answers from its own description, without the table or its lock.
    if (value.type == tc_handle || value.type == tc_object)
        return value.payload ? value.get<object_base>().meta() : nullptr;
    if (value.type != tc_char && value.type != tc_string)
        return nullptr;
    std::string name;
    try {
        name = value.as_string();
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
    class_table& t = classes();
    std::lock_guard<std::mutex> g(t.lock);
    if (auto it = t.by_name.find(name); it != t.by_name.end())
        return it->second;
    // The short name is tried only after the full name; if several classes share it, the first in
    // full-name order wins.
    for (const auto& [full, meta] : t.by_name)
        if (meta->classname() == name)
            return meta;
    return nullptr;
}

std::shared_ptr<object_meta> get_classdef_meta(const V& value) { return get_classdef_meta(*value); }

std::shared_ptr<object_meta> get_classdef_meta(long classid)
{
    class_table& t = classes();
    std::lock_guard<std::mutex> g(t.lock);
    for (const auto& [full, meta] : t.by_name)
        if (meta->classid() == classid)
            return meta;
    return nullptr;
}

} // namespace zenvol
