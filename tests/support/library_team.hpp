#pragma once
// A team of a given size for the library the tests load as the host does,
// whatever other work the machine runs: the library sizes its teams to the
// cores that are free, so on a busy machine the team would not run.
//
// The tests reach the loaded library's own functions by their symbols: a
// copy of the frame linked into the tests would keep counts of its own.
// A symbol that is not there stops the test with its name, never lets it
// run on whatever team the machine leaves.
#include <dlfcn.h>
#include <omp.h>

#include <stdexcept>
#include <string>

#include "frame/team.hpp"
#include "library.hpp"

namespace zvtest {

// The loaded library; throws where it is not loaded.
inline void* loaded_library()
{
    const std::string path = zv::library::default_path();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        throw std::runtime_error("the library " + path + " is not loaded");
    return handle;
}

// A function of the loaded library by its symbol; throws where it is not there.
template <class F> F* library_function(void* handle, const char* symbol)
{
    void* f = handle ? dlsym(handle, symbol) : nullptr;
    if (!f) {
        const char* why = handle ? dlerror() : nullptr;
        throw std::runtime_error(std::string("the loaded library has no ") + symbol + (why ? std::string(": ") + why : ""));
    }
    return reinterpret_cast<F*>(f);
}

class library_team {
public:
    explicit library_team(int threads) : saved_(omp_get_max_threads()), handle_(loaded_library())
    {
        try {
            pin_ = library_function<decltype(zenvol::frame::pin_free_cores)>(handle_,
                                                                             "_ZN6zenvol5frame14pin_free_coresEi");
        } catch (...) {
            dlclose(handle_);
            throw;
        }
        omp_set_num_threads(threads);
        pin_(threads);
    }
    ~library_team()
    {
        pin_(0);
        dlclose(handle_);
        omp_set_num_threads(saved_);
    }
    library_team(const library_team&) = delete;
    library_team& operator=(const library_team&) = delete;

    // Always: a team that cannot be pinned is not made.
    bool pinned() const { return pin_ != nullptr; }
    void* handle() const { return handle_; }

private:
    int saved_;
    void* handle_;
    void (*pin_)(int) = nullptr;
};

} // namespace zvtest
