#pragma once
// The stand-in interpreter: evaluates the language's call syntax against the
// registered builtins and the host functions.
//
// Statements are separated by newlines, ';' or ','; one ending in ';' shows
// nothing. Shown: a bare expression (its value), `x = e` (x), `[a, b] = f(...)`
// (a and b), an indexed assignment `A(i) = v`, `C{i} = v`, `s.f = v` (the
// whole variable). A comma-separated list (C{:}) shows each of its values.
//
// Calling convention: every input is a fresh value object (a variable's value
// is passed as a new object sharing its payload); a call whose value is needed
// gets one fresh slot, a bare call statement one slot holding the void
// placeholder, `[a, b] = f` two fresh slots; results are read from the slots
// after the call and a slot still holding no value or the placeholder returned
// nothing. Indexed assignment passes the variable's own object as input 0.
//
// @(x, y) body makes a function handle that carries a callable (so feval, and
// with it cellfun, arrayfun and structfun, can call it): each call evaluates
// body in a workspace of its own, holding the parameters and copies of the
// variables body named when the handle was made.
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zv {

// An error raised while parsing or evaluating; what() is the message text exactly
// (the text of the builtin's exception, or the interpreter's own).
class error : public std::runtime_error {
public:
    static constexpr std::size_t no_statement = static_cast<std::size_t>(-1);
    error(const std::string& text, std::size_t statement = no_statement, std::size_t statements = 0)
        : std::runtime_error(text), statement_(statement), statements_(statements)
    {
    }
    // 0-based index of the failing statement (no_statement: a syntax error).
    std::size_t statement() const { return statement_; }
    // How many statements the program has (0 for a syntax error).
    std::size_t statements() const { return statements_; }
    bool in_last_statement() const { return statement_ != no_statement && statement_ + 1 == statements_; }

private:
    std::size_t statement_;
    std::size_t statements_;
};

// A request too large to allocate, where the host knows its size. zv answers
// it, and every other allocation or length failure, with one message of its
// own (out_of_memory_text) and leaves the variables as they were.
class out_of_memory : public std::bad_alloc {
public:
    explicit out_of_memory(std::size_t bytes) : bytes_(bytes) {}
    std::size_t bytes() const { return bytes_; }
    const char* what() const noexcept override { return "out of memory"; }

private:
    std::size_t bytes_;
};

// The out-of-memory message, with the size of the request when known (0: unknown).
std::string out_of_memory_text(std::size_t bytes);

// One value a statement produced: the variable it went to ("" for a bare
// expression) and the value.
struct result {
    std::string name;
    zenvol::V value;
};

// "x = <literal>" or "<literal>".
std::string format_result(const result& r);

class session {
public:
    // Called once per statement with its results, and whether they are shown.
    using observer = std::function<void(const std::vector<result>& results, bool shown)>;

    session();
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Parses the whole program, then runs its statements in order; stops at
    // the first error (throws zv::error).
    void run(const std::string& program, const observer& watch = {});
    // Runs the program and returns what it shows, one format_result line each.
    std::string eval(const std::string& program);
    // Results of the last statement run (shown or not); empty after an error in it.
    const std::vector<result>& last_results() const { return last_; }

    // The workspace. get: the value, or null when undefined.
    zenvol::V get(const std::string& name) const;
    // The variable's own object (what an indexed assignment changes in place).
    zenvol::W variable_object(const std::string& name) const;
    // Stores a new object sharing v's payload.
    void set(const std::string& name, const zenvol::zo_obj& v);
    void clear(const std::string& name);

    // The value of a text that holds one expression, evaluated in a workspace
    // of its own that reaches builtins and host functions but no plug-in (the
    // host's evaluator behind str2num); null when the text is not one
    // expression or its evaluation fails for any reason.
    static zenvol::W evaluate_expression(const std::string& text);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
    std::vector<result> last_;
};

} // namespace zv
