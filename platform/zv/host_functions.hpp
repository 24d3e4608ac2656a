#pragma once
// Functions of the stand-in host that the library does not provide (value
// constructors such as zeros, sparse, complex). They use the builtins'
// calling convention; each file registers its own with ZV_HOST_FUNCTION.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

using host_fn = void (*)(zenvol::Ins&, zenvol::Outs&);

struct host_function {
    host_function(const char* name, host_fn fn);
};

// The host function of that name, or null.
host_fn find_host_function(const std::string& name);

} // namespace zv

#define ZV_HOST_FUNCTION(NAME, FN) static const ::zv::host_function zv_host_function_##NAME{#NAME, FN}
