#pragma once
// The host's plug-in manager for plug-ins of the extension interface: loads
// one plug-in, reads its function table and calls its functions with the
// plug-in calling convention.
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"
#include "zox.h"

namespace zox {

// Entry point of a plug-in function.
using plugin_fn = void (*)(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);

// One record of a plug-in's function table (24 bytes; the table ends with an empty name).
struct plugin_function_entry {
    const char* name;
    plugin_fn function;
    const char* help;
};
static_assert(sizeof(plugin_function_entry) == 24);

class plugin {
public:
    // dlopens the plug-in, resolves its four exports and calls
    // zqPluginInitLib and zqPluginInit; throws std::runtime_error when any
    // of that fails.
    explicit plugin(const std::string& path);
    // Calls zqPluginFini, then dlcloses.
    ~plugin();
    plugin(const plugin&) = delete;
    plugin& operator=(const plugin&) = delete;

    // The records before the empty name, as zqPluginFunctions gives them now.
    std::vector<plugin_function_entry> functions() const;
    // The table function of that name, or null.
    plugin_fn find(const std::string& name) const;
    const plugin_function_entry* table() const;

    // Calls a table function with the builtins' convention: out.size()
    // results asked for (one void placeholder: none); results land in the
    // slots. A plug-in error is raised as std::invalid_argument.
    void call(const std::string& name, zenvol::Ins& in, zenvol::Outs& out) const;
    static void call(plugin_fn fn, zenvol::Ins& in, zenvol::Outs& out);

    int init_lib() const;
    int init() const;
    // zqPluginFini before the unload (which calls it again).
    int fini() const;

private:
    void* handle_;
    int (*init_lib_)();
    int (*init_)();
    const plugin_function_entry* (*functions_)();
    int (*fini_)();
};

} // namespace zox
