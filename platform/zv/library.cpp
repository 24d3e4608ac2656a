#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "library.hpp"

namespace zv {

library::library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_) {
        const char* why = dlerror();
        throw std::runtime_error("cannot load " + path + ": " + (why ? why : "unknown error"));
    }
}

library::~library()
{
    if (handle_)
        dlclose(handle_);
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
        throw std::runtime_error("no builtin named '" + name + "'");
    zenvol::Outs out;
    if (nout == 0)
        out.push_back(zenvol::zo_obj::make_void(1));
    for (std::size_t k = 0; k < nout; ++k)
        out.push_back(std::make_shared<zenvol::zo_obj>());
    fn(in, out);
    return out;
}

} // namespace zv
