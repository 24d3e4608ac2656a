// What the host sees of the plug-in: four exports and the function table.
#include "plugin.hpp"

namespace symbolic {

namespace {

const plugin_function_entry table[] = {
    {"sympy__double2sym", &sympy__double2sym, nullptr},
    {"sympy__creatematrix", &sympy__creatematrix, nullptr},
    {"sympy__pprint", &sympy__pprint, "使用sp.pprint美化输出"},
    {"sympy__sp", &sympy__sp, nullptr},
    {"", nullptr, nullptr},
};

} // namespace

const plugin_function_entry* function_table() { return table; }

} // namespace symbolic

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

// None of the first three touches Python: the table functions fill the SymPy cache themselves.
ZQ_EXPORT int zqPluginInitLib() { return 0; }
ZQ_EXPORT int zqPluginInit() { return 0; }
ZQ_EXPORT const symbolic::plugin_function_entry* zqPluginFunctions() { return symbolic::function_table(); }

// The host's last call while the plug-in stays loaded.
ZQ_EXPORT int zqPluginFini()
{
    symbolic::release_sympy();
    return 0;
}
