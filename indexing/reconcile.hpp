#pragma once
// Class reconciliation before an indexed assignment; the target it works on
// (working_target) and the class rules other subsystems share are in
// indexing/indexing.hpp.
#include "indexing/indexing.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

// Runs a builtin on the value and replaces the reference by its result.
void run_builtin_inplace(builtin_fn fn, V& value);

// Hands the whole call to the plug-in manager with operator op: a read stores
// the value it returns in output 0; an assignment relies on the operator.
void plugin_route(const char* who, int op, Ins& in, Outs& out, bool read);

// An internal error for a route whose machinery this build does not have.
[[noreturn]] void missing_route(const char* what);

} // namespace zenvol
