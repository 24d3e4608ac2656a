#pragma once
// The symbolic-mathematics plug-in: its function table, the SymPy objects it
// keeps, and the routines behind the table functions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "python_ref.hpp"
#include "zox.h"

namespace symbolic {

// Entry point with the plug-in calling convention.
using plugin_fn = void (*)(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);

// A record of the function table; the host fixes its layout.
struct plugin_function_entry {
    const char* name;
    plugin_fn function;
    const char* help; // UTF-8, or null
};
static_assert(sizeof(plugin_function_entry) == 24 && offsetof(plugin_function_entry, help) == 16);

// The table: four functions, then the record with the empty name.
const plugin_function_entry* function_table();

// ---- the SymPy objects every function uses -------------------------------------

// The attributes of the module kept while the cache is filled, in the order
// they are fetched and given back.
enum class attribute { S, Symbol, Matrix, Function, symbols, simplify, Integer, Rational, Float };
inline constexpr std::array<const char*, 9> attribute_names = {
    "S", "Symbol", "Matrix", "Function", "symbols", "simplify", "Integer", "Rational", "Float"};

struct sympy_cache {
    bool filled = false;
    PyObject* module = nullptr;
    std::array<PyObject*, attribute_names.size()> attributes{};

    PyObject* operator[](attribute a) const { return attributes[static_cast<std::size_t>(a)]; }
};

// Borrowed view of the cache; valid after ensure_sympy_loaded.
const sympy_cache& sympy();

// Starts Python and imports SymPy on first use; every table function calls it first.
void ensure_sympy_loaded();
// Gives every cached reference back; the next call fills the cache again.
void release_sympy();

// ---- table functions -----------------------------------------------------------

void sympy__double2sym(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);
void sympy__creatematrix(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);
void sympy__pprint(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);
void sympy__sp(int nlhs, zqArray** plhs, int nrhs, const zqArray** prhs);

// ---- module routines -----------------------------------------------------------

// The convergent (p, q) of x's continued fraction at which the expansion
// stops; uses a static term buffer, so calls must not overlap.
std::pair<std::int64_t, std::int64_t> continued_fraction(double x);
// pi, E, oo, -oo, an Integer or Rational within 1e-15 of x, else a Float.
// New reference, or null with a Python error pending.
PyObject* double_to_symbolic(double x);
// The carried Python object (a new reference), a double array's element 0
// as double_to_symbolic gives it, or null.
PyObject* to_python_object(const zqArray* v);
// "f(x, y)": the applied function f(x, y), with x and y added to the
// workspace; any other text not ending in ')': Symbol(text). New reference,
// or null with a Python error pending.
PyObject* parse_symbolic_function(const char* text, std::size_t length);

// The text symbols() reads for a base name and a size: A(1:3\,1:4) for A, 2, 3.
std::string symbols_text(const std::string& base, std::int32_t rows, std::int32_t cols);

// A host value carrying the object; takes over its reference.
zqArray* wrap(py_ref object);
// A host value carrying Matrix(rows, cols, elements); when SymPy refuses,
// raises the failure message with no Python error left pending.
zqArray* matrix_value(std::int64_t rows, std::int64_t cols, PyObject* elements, const char* failure);

} // namespace symbolic
