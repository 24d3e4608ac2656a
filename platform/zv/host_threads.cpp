// The OpenMP runtime that the library's parallel loops start must stay loaded
// after the library is unloaded: its idle worker threads would otherwise run
// code that dlclose has unmapped. The stand-in host pins it for the process.
#include <dlfcn.h>

#include <initializer_list>

namespace zv {
namespace {

struct pinned_openmp_runtime {
    pinned_openmp_runtime()
    {
        for (const char* name : {"libgomp.so.1", "libomp.so.5", "libomp.so"})
            if (dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE))
                return;
    }
};
const pinned_openmp_runtime pinned;

} // namespace
} // namespace zv
