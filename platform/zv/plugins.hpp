#pragma once
// Plug-ins of the extension interface that zv loads beside the library of
// builtins: their table functions answer names that are neither builtins nor
// host functions. The symbolic plug-in is loaded at the first such name
// ($ZV_SYMBOLIC_PLUGIN if set, else the one the build made), so a session
// that never calls it never loads Python.
#include <functional>
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

// Something zv calls with the builtins' convention.
using callable = std::function<void(zenvol::Ins&, zenvol::Outs&)>;

// The plug-in function of that name, or an empty callable.
callable find_plugin_function(const std::string& name);

// The help text the plug-in's table gives for that name; null when it has no
// such function or the function has no help text.
const char* find_plugin_help(const std::string& name);

} // namespace zv
