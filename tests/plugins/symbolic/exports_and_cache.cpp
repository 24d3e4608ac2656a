// The plug-in as the host sees it: exports, function table, the SymPy cache
// it fills on first use and gives back at zqPluginFini, and the balance of
// Python references.
#include <cmath>
#include <limits>

#include "plugin_fixture.hpp"

namespace symbolic_test {
namespace {

using exports = plugin_test;

// The order of the records is part of what is checked. The walk ends at the record with the empty
// name, which the host's count of four leaves out.
TEST_F(exports, the_table_holds_four_functions_and_an_empty_name)
{
    const zox::plugin_function_entry* t = plugin_->table();
    EXPECT_EQ(plugin_->table(), t) << "the same static table at every call";
    const char* names[] = {"sympy__double2sym", "sympy__creatematrix", "sympy__pprint", "sympy__sp"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        ASSERT_NE(t[k].name, nullptr);
        EXPECT_STREQ(t[k].name, names[k]);
        EXPECT_NE(t[k].function, nullptr);
        // Index 2 is sympy__pprint, the one record with a help text; the others must hold null
        // there.
        if (k == 2)
            EXPECT_STREQ(t[k].help, "使用sp.pprint美化输出");
        else
            EXPECT_EQ(t[k].help, nullptr);
    }
    ASSERT_NE(t[4].name, nullptr) << "the end record's name is an empty text, not null";
    EXPECT_STREQ(t[4].name, "");
    EXPECT_EQ(t[4].function, nullptr);
    EXPECT_EQ(t[4].help, nullptr);
    EXPECT_EQ(plugin_->functions().size(), 4u);
}

// Loading the plug-in must stay cheap: init, init_lib and the table may be asked for repeatedly,
// and the interpreter starts only when a function first needs SymPy. The expected counts of 0 and
// 1 rely on the test beginning with no Python started.
TEST_F(exports, start_no_python)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(plugin_->init(), 0);
        EXPECT_EQ(plugin_->init_lib(), 0);
        plugin_->table();
    }
    EXPECT_EQ(plugin_->fini(), 0) << "nothing to give back yet";
    EXPECT_EQ(zox::python::initialize_calls(), 0);
    EXPECT_FALSE(zox::python::started());

    call("sympy__sp");
    EXPECT_TRUE(zox::python::started());
    EXPECT_EQ(zox::python::initialize_calls(), 1);
    call("sympy__double2sym", {num(2)});
    EXPECT_EQ(zox::python::initialize_calls(), 1) << "a filled cache starts nothing";
}

TEST_F(exports, sympy_sp_gives_the_module_with_a_reference_per_value)
{
    W first = call("sympy__sp");
    // Taken after the first call, so the filled cache is already counted and the second value
    // accounts for exactly one more.
    const std::int64_t held = zox::python::counts().held();
    W second = call("sympy__sp");
    ASSERT_NE(carried(first), nullptr);
    EXPECT_EQ(carried(first), carried(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(zox::python::counts().held(), held + 1);
    EXPECT_EQ(str_of(V(first)), "<module 'sympy' from '/usr/lib/python3/dist-packages/sympy/__init__.py'>")
        << "SymPy comes from the system's packages";
    // Dropping one value gives back its own reference only; second still holds the module.
    first.reset();
    EXPECT_EQ(zox::python::counts().held(), held);
}

// zqPluginFini gives back nine attributes in order, then the module; a
// later call fills the cache again, and a second zqPluginFini does nothing.
TEST_F(exports, fini_releases_ten_references_and_a_later_call_fills_again)
{
    // This value stays alive through zqPluginFini, so the module pointer remains valid for the
    // comparisons after the cache has let go of it.
    W module = call("sympy__sp");
    PyObject* m = carried(module);
    std::vector<const PyObject*> expected;
    for (const char* name : {"S", "Symbol", "Matrix", "Function", "symbols", "simplify", "Integer", "Rational", "Float"}) {
        PyObject* a = pyobject_get_attr_string(m, name);
        ASSERT_NE(a, nullptr) << name;
        expected.push_back(a);
        py_dec_ref(a); // the cache keeps the object alive
    }
    expected.push_back(m);
    // Eleven at this point: the cache's ten and the one held by module. After zqPluginFini one is
    // left, and the refill brings it back to eleven.
    const std::int64_t held = zox::python::counts().held();

    std::vector<const PyObject*> released;
    // Recording starts only now, so the lookups released above stay out of the list. It is
    // switched off before the list is compared, since the recorder writes into this local vector.
    zox::python::record_releases(&released);
    EXPECT_EQ(plugin_->fini(), 0);
    EXPECT_EQ(plugin_->fini(), 0);
    zox::python::record_releases(nullptr);
    EXPECT_EQ(released, expected);
    EXPECT_EQ(zox::python::counts().held(), held - 10);

    EXPECT_EQ(sym("sympy__double2sym", {num(0.5)}), "1/2");
    // Refilling the emptied cache goes through initialisation again, so the count moves from 1 to
    // 2.
    EXPECT_EQ(zox::python::initialize_calls(), 2);
    EXPECT_EQ(zox::python::counts().held(), held);
}

// Every reference a call takes is given back or handed on: with the cache
// filled and the results dropped, only the cache's ten remain, errors included.
TEST_F(exports, references_balance_over_repeated_calls)
{
    auto held = [] { return zox::python::counts().held(); };
    call("sympy__sp");
    // The result was dropped at once, leaving the module and its nine attributes.
    EXPECT_EQ(held(), 10);
    const double inf = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (double x : {0.5, 3.0, -inf, inf, 3.141592653589793, 0.12345678, std::nan("")})
            call("sympy__double2sym", {num(x)});
        call("sympy__double2sym", {array<double>({2, 2}, {1, 0.5, -inf, 7})});
        call("sympy__double2sym", {text("x")});
        call("sympy__creatematrix", {text("A"), row_of({2, 3})});
        EXPECT_NE(message_of("sympy__creatematrix", {text("a,b"), row_of({1, 1})}), "");
        EXPECT_NE(message_of("sympy__creatematrix", {text("x:"), row_of({1, 1})}), "");
        EXPECT_NE(message_of("sympy__creatematrix", {text("A"), row_of({0, 1})}), "");
        {
            console_capture quiet;
            // The matrix passed in is a temporary, so its reference must be gone again by the
            // check that closes the round.
            call_bare("sympy__pprint", {call("sympy__double2sym", {row_of({0.5, 0.25})})});
        }
        EXPECT_NE(message_of("sympy__pprint", {num(1)}), "");
        call("sympy__sp");
        // Checked in every round, so a single leaked reference reads 11 in the first round and the
        // trace names it.
        EXPECT_EQ(held(), 10);
    }
    // A matrix of two numbers costs one reference, not one per element: 10 + 1 = 11.
    W kept = call("sympy__double2sym", {row_of({1, 2})});
    EXPECT_EQ(held(), 11);
    plugin_->fini();
    EXPECT_EQ(held(), 1);
    // A value may outlive the cache: its reference is still given back properly after
    // zqPluginFini, bringing the count to zero.
    kept.reset();
    EXPECT_EQ(held(), 0);
}

} // namespace
} // namespace symbolic_test
