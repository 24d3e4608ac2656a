#pragma once
// A team of a given size for the library the tests load as the host does,
// whatever other work the machine runs: the library sizes its teams to the
// cores that are free, so on a busy machine the team would not run.
#include <dlfcn.h>
#include <omp.h>

#include "library.hpp"

namespace zvtest {

// A function of the loaded library by its symbol; null when it is not there.
template <class F> F* library_function(void* handle, const char* symbol)
{
    return handle ? reinterpret_cast<F*>(dlsym(handle, symbol)) : nullptr;
}

class library_team {
public:
    explicit library_team(int threads)
        : saved_(omp_get_max_threads()),
          handle_(dlopen(zv::library::default_path().c_str(), RTLD_NOW | RTLD_NOLOAD)),
          pin_(library_function<void(int)>(handle_, "_ZN6zenvol5frame14pin_free_coresEi"))
    {
        omp_set_num_threads(threads);
        if (pin_)
            pin_(threads);
    }
    ~library_team()
    {
        if (pin_)
            pin_(0);
        if (handle_)
            dlclose(handle_);
        omp_set_num_threads(saved_);
    }
    library_team(const library_team&) = delete;
    library_team& operator=(const library_team&) = delete;

    bool pinned() const { return pin_ != nullptr; }
    void* handle() const { return handle_; }

private:
    int saved_;
    void* handle_;
    void (*pin_)(int);
};

} // namespace zvtest
