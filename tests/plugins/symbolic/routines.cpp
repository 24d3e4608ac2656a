// Module routines that no table function reaches, linked in directly:
// continued_fraction, to_python_object, parse_symbolic_function, the
// symbols text; and the Python bridge under them.
#include <cfloat>
#include <cmath>
#include <limits>

#include "plugin.hpp"
#include "plugin_fixture.hpp"

namespace symbolic_test {
namespace {

// The convergent is the one where the expansion stops, with the 32-bit
// wrapping of the numerator and denominator and INT32_MIN for a term out of
// range; the pairs come from a separate model of the algorithm.
TEST(continued_fraction, gives_the_convergent_where_the_expansion_stops)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        double x;
        std::int64_t p, q;
    };
    const row rows[] = {
        {0.5, 1, 2},
        {1.0 / 3, 1, 3},
        {-1.0 / 3, -1, 3},
        {355.0 / 113, 355, 113},
        {0.3333, 3333, 10000},
        {123456.789, 123456789, 1000},
        {3.141592653589793, 817696623, 260280919},
        {0.12345678, 752785, 6097559},      // misses 1e-15: a Float
        {1.4142135623730951, 9369319, 6625109}, // 19 terms made
        {1.618033988749895, 6765, 4181},
        {0.0, 0, 1},
        {-0.0, 0, 1},
        {1e-20, 0, 1},
        {5e-324, 0, 1},
        // a0 out of range, and the wrapping
        {1e10, -4294967296, 1},
        {-1e10, 1, 0},
        {2147483648.0, -4294967296, 1},
        {-2147483649.5, 4294967299, -2},
        {1e300, 1, 0},
        {DBL_MAX, 1, 0},
        {inf, 1, 0},
        {std::nan(""), INT32_MIN, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.x);
        const auto [p, q] = symbolic::continued_fraction(r.x);
        EXPECT_EQ(p, r.p);
        EXPECT_EQ(q, r.q);
    }
}

TEST(symbols_text, bounds_are_one_past_the_size_in_64_bits)
{
    EXPECT_EQ(symbolic::symbols_text("A", 2, 3), "A(1:3\\,1:4)");
    EXPECT_EQ(symbolic::symbols_text("", 1, 1), "(1:2\\,1:2)");
    EXPECT_EQ(symbolic::symbols_text("x", 2147483647, 2147483647), "x(1:2147483648\\,1:2147483648)");
}

// The routines rely on a cache their caller filled; values they make
// belong to the scope.
class routines : public ::testing::Test {
protected:
    void SetUp() override
    {
        symbolic::ensure_sympy_loaded();
        held_ = zox::python::counts().held();
    }
    void TearDown() override
    {
        zox::workspace().clear();
        EXPECT_FALSE(zox::python::error_pending());
        symbolic::release_sympy();
    }
    std::int64_t held_ = 0;
    zox::call_scope scope_;
};

// str() of a new reference, which is given back.
std::string str_of_new(PyObject* o)
{
    std::string s = str_of(o);
    py_dec_ref(o);
    return s;
}

TEST_F(routines, to_python_object_takes_a_carried_object_or_a_double)
{
    const zqArray* carrying = symbolic::wrap(symbolic::py_ref(symbolic::double_to_symbolic(0.25)));
    EXPECT_EQ(str_of_new(symbolic::to_python_object(carrying)), "1/4");
    EXPECT_EQ(str_of_new(symbolic::to_python_object(scope_.input(array<double>({1, 2}, {0.5, 3})))), "1/2");
    EXPECT_EQ(str_of_new(symbolic::to_python_object(scope_.input(array<complex_double>({1, 1}, {{2.5, 1}})))), "5/2");
    for (const W& v : {array<double>({0, 1}, {}), text("x"), str("x"), array<float>({1, 1}, {1})})
        EXPECT_EQ(symbolic::to_python_object(scope_.input(v)), nullptr);
}

TEST_F(routines, parse_symbolic_function_applies_the_function_and_adds_its_symbols)
{
    const std::string two = "f(x, y)";
    EXPECT_EQ(str_of_new(symbolic::parse_symbolic_function(two.data(), two.size())), "f(x, y)");
    ASSERT_EQ(zox::workspace().size(), 2u);
    EXPECT_EQ(str_of(zox::workspace().at("x")), "x");
    EXPECT_EQ(str_of(zox::workspace().at("y")), "y");

    // One argument is a tuple of one symbol.
    zox::workspace().clear();
    const std::string one = "g(t)";
    EXPECT_EQ(str_of_new(symbolic::parse_symbolic_function(one.data(), one.size())), "g(t)");
    ASSERT_EQ(zox::workspace().size(), 1u);
    EXPECT_EQ(str_of(zox::workspace().at("t")), "t");

    // No final ')': a plain Symbol, and no variable.
    zox::workspace().clear();
    for (std::string s : {"z", "f(x", ""}) {
        PyObject* o = symbolic::parse_symbolic_function(s.data(), s.size());
        ASSERT_NE(o, nullptr) << s;
        EXPECT_EQ(str_of_new(o), s);
    }
    EXPECT_TRUE(zox::workspace().empty());
}

TEST_F(routines, parse_symbolic_function_refuses_a_malformed_call)
{
    for (std::string s : {"(x)", "f()", "x)", ")"}) {
        SCOPED_TRACE(s);
        try {
            symbolic::parse_symbolic_function(s.data(), s.size());
            ADD_FAILURE() << "no error";
        } catch (const zox::raised_error& e) {
            EXPECT_STREQ(e.what(), "请输入正确的符号函数名称：${funcname}(var1, var2, ...)。");
        }
    }
    // SymPy refuses the argument list: null, with its error pending for the caller.
    const std::string bad = "f(x:)";
    EXPECT_EQ(symbolic::parse_symbolic_function(bad.data(), bad.size()), nullptr);
    EXPECT_TRUE(zox::python::error_pending());
    pyerr_clear();
    EXPECT_TRUE(zox::workspace().empty());
}

TEST_F(routines, hold_no_reference_once_their_results_are_dropped)
{
    {
        zox::call_scope inner;
        const std::string s = "h(a, b, c)";
        py_dec_ref(symbolic::parse_symbolic_function(s.data(), s.size()));
        py_dec_ref(symbolic::to_python_object(inner.input(num(0.5))));
        for (double x : {0.5, -std::numeric_limits<double>::infinity(), 3.141592653589793, 0.12345678})
            py_dec_ref(symbolic::double_to_symbolic(x));
        zox::workspace().clear();
    }
    EXPECT_EQ(zox::python::counts().held(), held_);
}

// The bridge: the pending error as "<type>: <message>", cleared; a caller's
// one-element array with the offset flag, whose slot before it is never written.
TEST_F(routines, bridge_raises_the_pending_error_and_packs_offset_calls)
{
    EXPECT_EQ(pyimport_import_module("no_such_module_here"), nullptr);
    try {
        Raise_PyErr();
    } catch (const zox::raised_error& e) {
        EXPECT_STREQ(e.what(), "ModuleNotFoundError: No module named 'no_such_module_here'");
    }
    EXPECT_FALSE(zox::python::error_pending());
    try {
        Raise_PyErr();
    } catch (const zox::raised_error& e) {
        EXPECT_STREQ(e.what(), "SystemError: error return without exception set");
    }

    struct {
        PyObject* before;
        PyObject* arg;
    } frame{nullptr, pylong_from_long(-7)};
    PyObject* abs_fn = pyobject_get_attr_string(symbolic::sympy().module, "Abs");
    PyObject* r = pyobject_vectorcall_pack(abs_fn, &frame.arg, 1 | ZOX_PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    EXPECT_EQ(str_of_new(r), "7");
    EXPECT_EQ(frame.before, nullptr);
    py_dec_ref(frame.arg);
    py_dec_ref(abs_fn);
}

} // namespace
} // namespace symbolic_test
