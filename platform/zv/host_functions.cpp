#include <map>

#include "host_functions.hpp"

namespace zv {

namespace {
std::map<std::string, host_fn>& table()
{
    static std::map<std::string, host_fn> t;
    return t;
}
} // namespace

host_function::host_function(const char* name, host_fn fn) { table()[name] = fn; }

host_fn find_host_function(const std::string& name)
{
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

} // namespace zv
