#pragma once
// Functions of the stand-in host that the library does not provide: value
// constructors (zeros, ones, sparse, complex, ...). They use the builtins'
// calling convention and are found after the registry, so a registered
// builtin of the same name wins.
//
// To add one, write a file platform/zv/host_<topic>.cpp (globbed into
// zvinterp, a shared library, so the registrars always run) with
//
//     namespace { void host_foo(zenvol::Ins& in, zenvol::Outs& out) { ... } }
//     ZV_HOST_FUNCTION(foo, host_foo);
//
// A host function the library reaches by name does not belong here: it must
// be in the registry (register_shared_function) for lookup_builtin_function.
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

// Value constructors of the type-query tests (host_objects.cpp, host_time.cpp, host_tables.cpp):
//   make_object(classname)          an object of a class the stand-in knows: Base, Shape (< Base),
//                                   Mark (< Base), Point (< Shape, Mark; no constructor), Plain,
//                                   and the handle class bank.Account
//   make_function_handle(text, kind) kind 0 anonymous, 1 named
//   make_extern()                   a plug-in value
//   make_struct(name, value, ...)   a 1x1 struct
//   make_string(cell), make_char(cell) a string array of the cell's shape; a blank-padded char matrix
//   datetime(texts, 'TimeZone', tz, 'Format', fmt), duration(h, m, s) or duration(texts),
//   calendarDuration(y, mo, d[, h, mi, s]), timerange(first, last)
//   table(v1, ..., 'VariableNames', names, 'RowNames', names),
//   timetable(rowtimes, v1, ..., 'VariableNames', names)
//   make_categorical(texts[, categories])
