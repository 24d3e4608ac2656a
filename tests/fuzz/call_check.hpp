#pragma once
// One call of a builtin as the host makes it, and the checks after it.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv::fuzz {

// How the host calls a builtin. ordinary: `slots` fresh output slots, or
// one slot holding the void placeholder when slots is 0. in_place: input 0
// is the variable the call changes, and the call gets exactly `slots`
// fresh slots (block's assignment form and struct_set_merge none,
// brace_set, setfield_inplace and brace_get_ref one).
struct call_form {
    bool in_place = false;
    std::size_t slots = 1;
    // In place: the variable's payload is shared with another value (the
    // builtin must copy it before writing), or its own.
    bool shared_target = true;
};

// While one lives, a request for more than the harness's largest size fails
// as when memory runs out (fuzz_builtins.cpp). Making the arguments and the
// builtin's call run under it; the harness's own copies and checks do not,
// as they may take a few times a value's size.
struct request_cap {
    request_cap();
    ~request_cap();
    request_cap(const request_cap&) = delete;
    request_cap& operator=(const request_cap&) = delete;
};

// The form of a call of `name`; choice (any byte) picks between the forms
// a builtin has (block: a read or an assignment).
call_form form_of(const std::string& name, unsigned choice);

// Calls fn with the inputs (each passed as a fresh object sharing the
// value's payload; for an in-place call, input 0 is the harness's own
// object) and checks: every output slot present, each result keeps the
// payload invariants and is no input object, every input keeps its value
// (an in-place call may change input 0's object, never the payload it
// shared with others), and only std::exception leaves the builtin.
// Returns "" or what went wrong; a call that takes more than hang_seconds()
// of its thread's processor time is a hang: 3 s in an optimised build, 5 s
// in an unoptimised one, or ZV_FUZZ_HANG_SECONDS.
double hang_seconds();
std::string call_and_check(zenvol::builtin_fn fn, const call_form& form, const zenvol::Ins& args);

} // namespace zv::fuzz
