// sympy__double2sym: doubles of the language as SymPy numbers and matrices.
#include <cmath>
#include <limits>

#include "messages.hpp"
#include "plugin.hpp"

namespace symbolic {

namespace {

constexpr double tolerance = 1e-15;
// Only the doubles nearest pi and e stand for the constants.
constexpr double nearest_pi = 3.141592653589793;
constexpr double nearest_e = 2.718281828459045;

PyObject* module_attribute(const char* name) { return pyobject_get_attr_string(sympy().module, name); }

PyObject* call_one(PyObject* callable, py_ref argument)
{
    if (!argument)
        return nullptr;
    PyObject* args[] = {argument.get()};
    return pyobject_vectorcall_pack(callable, args, 1, nullptr);
}

PyObject* minus_infinity()
{
    py_ref oo(module_attribute("oo"));
    if (!oo)
        return nullptr;
    py_ref negate(pyobject_get_attr_string(oo.get(), "__neg__"));
    if (!negate)
        return nullptr;
    return pyobject_vectorcall_pack(negate.get(), nullptr, 0, nullptr);
}

PyObject* rational(std::int64_t p, std::int64_t q)
{
    py_ref args(pytuple_new(2));
    if (!args)
        return nullptr;
    for (std::int64_t k = 0; k < 2; ++k) {
        PyObject* item = pylong_from_long(k == 0 ? p : q);
        if (!item || pytuple_set_item(args.get(), k, item) != 0)
            return nullptr;
    }
    return pyobject_call(sympy()[attribute::Rational], args.get(), nullptr);
}

} // namespace

PyObject* double_to_symbolic(double x)
{
    if (x == nearest_pi)
        return module_attribute("pi");
    if (x == nearest_e)
        return module_attribute("E");
    if (x == std::numeric_limits<double>::infinity())
        return module_attribute("oo");
    if (x == -std::numeric_limits<double>::infinity())
        return minus_infinity();

    const auto [p, q] = continued_fraction(x);
    const double err = std::fabs(x - static_cast<double>(p) / static_cast<double>(q));
    if (err < tolerance && q == 1)
        return call_one(sympy()[attribute::Integer], py_ref(pylong_from_long(p)));
    if (err < tolerance)
        return rational(p, q);
    return call_one(sympy()[attribute::Float], py_ref(pyfloat_from_double(x)));
}

PyObject* to_python_object(const zqArray* v)
{
    if (auto* o = static_cast<PyObject*>(zqGetCStruct(pyobject_sid, v))) {
        py_inc_ref(o);
        return o;
    }
    if (zqIsDouble(v) && zqGetNumberOfElements(v) >= 1)
        return double_to_symbolic(zqGetDoublesRO(v)[0]);
    return nullptr;
}

// A real double array: one element gives a SymPy number, any other size a
// Matrix of the same shape (more dimensions folded into the columns).
// Anything else gives no result and no message.
void sympy__double2sym(int, zqArray** plhs, int nrhs, const zqArray** prhs)
{
    ensure_sympy_loaded();
    if (nrhs < 1 || !zqIsRealDouble(prhs[0]))
        return;
    const zqArray* in = prhs[0];
    const double* x = zqGetDoublesRO(in);
    if (zqGetNumberOfElements(in) == 1) {
        plhs[0] = wrap(checked(double_to_symbolic(x[0])));
        return;
    }

    const std::int64_t m = zqGetM(in);
    const std::int64_t n = zqGetN(in);
    py_ref items = checked(pytuple_new(m * n));
    // Matrix fills row by row; the host stores column by column.
    for (std::int64_t i = 0; i < m; ++i)
        for (std::int64_t j = 0; j < n; ++j)
            if (pytuple_set_item(items.get(), i * n + j, checked(double_to_symbolic(x[j * m + i])).release()) != 0)
                Raise_PyErr();

    plhs[0] = matrix_value(m, n, items.get(), messages::numbers_matrix_failed);
}

} // namespace symbolic
