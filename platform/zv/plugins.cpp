/*
 * Finds functions and help texts by name in one optional plug-in. Both lookups go through
 * symbolic_plugin(), which loads the plug-in at the first request and keeps it, or the lack of it,
 * for the rest of the process.
 */
#include <cstdlib>
#include <memory>

#include "plugins.hpp"
#include "zox_loader.hpp"

namespace zv {

namespace {

std::string symbolic_plugin_path()
{
    if (const char* p = std::getenv("ZV_SYMBOLIC_PLUGIN"))
        return p;
#ifdef ZV_SYMBOLIC_PLUGIN_PATH
    return ZV_SYMBOLIC_PLUGIN_PATH;
#else
    return {};
#endif
}

// Loaded once; zqPluginFini and the unload run when the process ends.
const zox::plugin* symbolic_plugin()
{
    // A local static is initialised once, so a null result is remembered too and a failed load is
    // not tried again.
    static const std::unique_ptr<zox::plugin> loaded = []() -> std::unique_ptr<zox::plugin> {
        const std::string path = symbolic_plugin_path();
        if (path.empty())
            return nullptr;
        try {
            return std::make_unique<zox::plugin>(path);
        } catch (const std::runtime_error&) {
            return nullptr; // no plug-in: its names stay undefined
        }
    }();
    return loaded.get();
}

} // namespace

callable find_plugin_function(const std::string& name)
{
    const zox::plugin* p = symbolic_plugin();
    zox::plugin_fn fn = p ? p->find(name) : nullptr;
    if (!fn)
        return {};
    // The callable holds a bare function pointer, valid because the plug-in stays loaded until the
    // process ends.
    return [fn](zenvol::Ins& in, zenvol::Outs& out) { zox::plugin::call(fn, in, out); };
}

const char* find_plugin_help(const std::string& name)
{
    if (const zox::plugin* p = symbolic_plugin())
        for (const zox::plugin_function_entry& e : p->functions())
            if (name == e.name)
                return e.help;
    return nullptr;
}

} // namespace zv
