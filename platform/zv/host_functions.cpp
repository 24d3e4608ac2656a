/*
 * Keeps host functions by name in a map built on first use, so registrars in other files can run
 * in any order.
 */
#include <map>

#include "host_functions.hpp"

namespace zv {

namespace {
std::map<std::string, host_fn>& host_table()
{
    static std::map<std::string, host_fn> t;
    return t;
}
} // namespace

host_function::host_function(const char* name, host_fn fn) { host_table()[name] = fn; }

host_fn find_host_function(const std::string& name)
{
    auto it = host_table().find(name);
    return it == host_table().end() ? nullptr : it->second;
}

} // namespace zv
