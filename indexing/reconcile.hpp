#pragma once
// Class reconciliation before an indexed assignment, and the target it works on.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// The value an assignment changes: input 0 itself, written in place, or a
// value of its own while input 0 is undefined or its class is being promoted.
class working_target {
public:
    explicit working_target(V input0) : input_(std::move(input0)) {}

    const zo_obj& value() const { return own_ ? *own_ : *input_; }
    int type() const { return value().type; }
    V shared() const { return own_ ? V(own_) : input_; }

    // An undefined variable starts as a fresh empty value of the class.
    void start_as(int code);
    // A promoted value replaces the target until settle().
    void replace(W v) { own_ = std::move(v); }
    // Detaches a shared payload and hands out the value to write into.
    zo_obj& detach();
    // A value of its own becomes input 0's value; the variable keeps its object.
    void settle();

private:
    V input_;
    W own_;
};

// Brings target and value to a pair some kernel takes: converts the value
// (a new value only this call sees), promotes a real target to complex, or
// refuses the pair. Nothing of the target is written.
void convert_assign_rhs(working_target& target, V& value, bool target_exists);

// Runs a builtin on the value and replaces the reference by its result.
void run_builtin_inplace(builtin_fn fn, V& value);

// A char value that is empty or one row, or a string scalar.
bool is_text_scalar(const zo_obj& v);

// The 0-by-0 double of A(s) = [].
bool is_deletion_value(const zo_obj& v);

// Hands the whole call to the plug-in manager with operator op: a read stores
// the value it returns in output 0; an assignment relies on the operator.
void plugin_route(const char* who, int op, Ins& in, Outs& out, bool read);

// An internal error for a route whose machinery this build does not have.
[[noreturn]] void missing_route(const char* what);

} // namespace zenvol
