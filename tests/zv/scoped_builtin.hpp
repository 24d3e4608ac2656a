#pragma once
// A builtin registered for the length of a test; the name's previous
// function (if any) comes back afterwards.
#include "zenvol/zenvol.hpp"

namespace zv::testing {

class scoped_builtin {
public:
    scoped_builtin(const char* name, zenvol::builtin_fn fn)
        : name_(name), previous_(zenvol::lookup_builtin_function(name))
    {
        zenvol::register_shared_function(name, fn);
    }
    ~scoped_builtin()
    {
        if (previous_)
            zenvol::register_shared_function(name_, previous_);
        else
            zenvol::unregister_shared_function(name_);
    }
    scoped_builtin(const scoped_builtin&) = delete;
    scoped_builtin& operator=(const scoped_builtin&) = delete;

private:
    const char* name_;
    zenvol::builtin_fn previous_;
};

} // namespace zv::testing
