/*
 * Opens a shared library of builtins and calls builtins through zenvol's registry. Constructing a
 * library first registers the host functions in by_name, then runs dlopen; destruction undoes both
 * in the opposite order. The loaded_libraries count is shared by all instances, so the first load
 * registers the names and the last unload withdraws them. call() looks a name up, prepares the
 * output slots and runs the function on them.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "host_functions.hpp"
#include "library.hpp"
#include "messages.hpp"

namespace zv {

namespace {

// Host builtins the library reaches by name (lookup_builtin_function): in the
// registry while a library is loaded, registered before it and withdrawn after it.
const char* const by_name[] = {"datetime", "cell2table", "timeofday"};
int loaded_libraries = 0;

int register_by_name()
{
    if (loaded_libraries++ == 0)
        for (const char* name : by_name)
            zenvol::register_shared_function(name, find_host_function(name));
    return 0;
}

void withdraw_by_name()
{
    // In reverse order of registration, as the library withdraws its own.
    if (--loaded_libraries == 0)
        for (auto it = std::rbegin(by_name); it != std::rend(by_name); ++it)
            zenvol::unregister_shared_function(*it);
}

} // namespace

library::library(const std::string& path)
    : handle_((register_by_name(), dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)))
{
    // The destructor does not run when a constructor throws, so the registration is undone here.
    // dlerror() is read first, before other code can run and replace its message.
    if (!handle_) {
        const char* why = dlerror();
        withdraw_by_name();
        throw std::runtime_error(zenvol::internal::host_format(zenvol::internal::load_failed_id, path.c_str(),
                                                               why ? why : zenvol::internal::host_text(zenvol::internal::unknown_error_id)));
    }
}

library::~library()
{
    if (handle_)
        dlclose(handle_);
    withdraw_by_name();
}

std::string library::default_path()
{
    if (const char* p = std::getenv("ZV_ARRAYFUNCS"))
        return p;
    return ZV_ARRAYFUNCS_PATH;
}

zenvol::Outs call(const std::string& name, zenvol::Ins in, std::size_t nout)
{
    zenvol::builtin_fn fn = zenvol::lookup_builtin_function(name);
    if (!fn)
        throw std::runtime_error(zenvol::internal::host_format(msg::no_builtin, name.c_str()));
    zenvol::Outs out;
    if (nout == 0)
        out.push_back(zenvol::zo_obj::make_void(1));
    for (std::size_t k = 0; k < nout; ++k)
        out.push_back(std::make_shared<zenvol::zo_obj>());
    fn(in, out);
    return out;
}

} // namespace zv
