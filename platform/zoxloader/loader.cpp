/*
 * Loads a plug-in library, resolves its exports once and runs its table functions on host values.
 * A call looks the name up in the plug-in's table, wraps the inputs as handles of a call_scope,
 * runs the function and copies the results out before the scope frees the handles. Function
 * pointers and table records point into the library, so they must not be used after the plugin
 * object is gone.
 */
#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

#include "zox_host.hpp"
#include "zox_loader.hpp"

using namespace zenvol;

namespace zox {

namespace {

// F must match the export's real signature, since dlsym returns an untyped address and nothing
// checks the cast.
template <class F> F resolve(void* handle, const char* name, const std::string& path)
{
    void* p = dlsym(handle, name);
    if (!p)
        throw std::runtime_error(internal::host_format("插件 %1$s 没有导出 %2$s。", path.c_str(), name));
    return reinterpret_cast<F>(p);
}

} // namespace

plugin::plugin(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_) {
        // Reading dlerror clears it, so the text is fetched once and kept for both the test and
        // the message.
        const char* why = dlerror();
        throw std::runtime_error(internal::host_format(internal::load_failed_id, path.c_str(), why ? why : internal::host_text(internal::unknown_error_id)));
    }
    try {
        init_lib_ = resolve<int (*)()>(handle_, "zqPluginInitLib", path);
        init_ = resolve<int (*)()>(handle_, "zqPluginInit", path);
        functions_ = resolve<const plugin_function_entry* (*)()>(handle_, "zqPluginFunctions", path);
        fini_ = resolve<int (*)()>(handle_, "zqPluginFini", path);
        if (init_lib_() != 0 || init_() != 0)
            throw std::runtime_error(internal::host_format("插件 %s 初始化失败。", path.c_str()));
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle has to be
        // closed here.
        dlclose(handle_);
        throw;
    }
}

plugin::~plugin()
{
    fini_();
    dlclose(handle_);
}

const plugin_function_entry* plugin::table() const { return functions_(); }

std::vector<plugin_function_entry> plugin::functions() const
{
    std::vector<plugin_function_entry> list;
    // A null table, a null name or an empty name ends the walk.
    for (const plugin_function_entry* e = functions_(); e && e->name && *e->name; ++e)
        list.push_back(*e);
    return list;
}

plugin_fn plugin::find(const std::string& name) const
{
    for (const plugin_function_entry& e : functions())
        if (name == e.name)
            return e.function;
    return nullptr;
}

int plugin::init_lib() const { return init_lib_(); }

int plugin::init() const { return init_(); }

int plugin::fini() const { return fini_(); }

void plugin::call(const std::string& name, Ins& in, Outs& out) const
{
    plugin_fn fn = find(name);
    if (!fn)
        throw std::runtime_error(internal::host_format("插件函数 '%s' 未找到。", name.c_str()));
    call(fn, in, out);
}

void plugin::call(plugin_fn fn, Ins& in, Outs& out)
{
    if (!fn)
        throw std::runtime_error(internal::host_text("插件函数没有入口。"));
    // One void slot gives nlhs 0, one null slot gives 1 and two slots give 2.
    const bool none_asked = out.size() == 1 && out[0] && out[0]->is_void();
    const int nlhs = none_asked ? 0 : static_cast<int>(out.size());
    // Opened outside the try block so that handles the function creates are still alive when the
    // results are copied below.
    call_scope scope;
    std::vector<const zqArray*> prhs;
    prhs.reserve(in.size());
    for (const V& v : in)
        prhs.push_back(scope.input(v));
    // The slot plhs[0] is there even when no result is asked for.
    std::vector<zqArray*> plhs(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
    try {
        fn(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (const raised_error& e) {
        throw std::invalid_argument(e.what());
    }
    // With nlhs 0 a result left in plhs[0] still replaces the void placeholder. A slot the
    // function did not fill keeps its old content.
    for (std::size_t k = 0; k < plhs.size() && k < out.size(); ++k)
        if (plhs[k] && plhs[k]->value)
            out[k] = std::make_shared<zo_obj>(*plhs[k]->value);
}

} // namespace zox
