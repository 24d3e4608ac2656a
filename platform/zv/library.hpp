#pragma once
// Loading the library of builtins into the stand-in host, and calling them.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

// dlopen on construction (static initialisers register the builtins),
// dlclose on destruction (the registrations are withdrawn).
class library {
public:
    explicit library(const std::string& path = default_path());
    ~library();
    library(const library&) = delete;
    library& operator=(const library&) = delete;

    // $ZV_ARRAYFUNCS if set, else the path the build knows.
    static std::string default_path();

private:
    void* handle_;
};

// Calls a registered builtin by name as the host does: nout fresh slots
// (nout == 0: one slot holding the void placeholder). Results are read from
// the returned slots.
zenvol::Outs call(const std::string& name, zenvol::Ins in, std::size_t nout = 1);

} // namespace zv
