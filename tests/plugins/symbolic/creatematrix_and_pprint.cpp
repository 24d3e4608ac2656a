// sympy__creatematrix and sympy__pprint beyond their case table: errors leave
// no Python error behind, and printing writes the console, not the slot.
#include "plugin_fixture.hpp"

namespace symbolic_test {
namespace {

using creatematrix_and_pprint = plugin_test;

// Each row pairs a refused call with its exact text, and the error flag is read straight after
// each one, so a leftover Python exception is pinned to the row that caused it.
TEST_F(creatematrix_and_pprint, messages_leave_no_python_error_pending)
{
    // A genuine symbolic value, so the two-argument sympy__pprint row can fail only on its count,
    // not on the kind of its input.
    W number = call("sympy__double2sym", {num(2)});
    struct row {
        const char* function;
        Ins in;
        const char* message;
    };
    const row rows[] = {
        {"sympy__creatematrix", {text("x:"), row_of({1, 1})}, "sym名字解析失败。换一个命名试试？"},
        {"sympy__creatematrix", {text("a,b"), row_of({1, 1})}, "创建矩阵失败。"},
        {"sympy__creatematrix", {text("A"), row_of({0, 1})}, "行列数必须是大于等于1的整数。"},
        {"sympy__creatematrix", {text("A")}, "符号矩阵大小请输入[rows cols]。"},
        {"sympy__pprint", {number, number}, "输入参数数量不正确。请输入一个 SymPy 对象。"},
        {"sympy__pprint", {num(2)}, "请输入一个 SymPy 对象。"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(message_of(r.function, r.in), r.message);
        EXPECT_FALSE(zox::python::error_pending());
    }
}

TEST_F(creatematrix_and_pprint, pprint_writes_the_pretty_form_and_leaves_the_slot)
{
    W matrix = call("sympy__double2sym", {row_of({0.5, 0.25})});
    // Both an ordinary value and a void one serve as the slot; comparing pointer and type catches
    // a replaced slot as well as one refilled in place.
    for (W slot : {std::make_shared<zo_obj>(), zo_obj::make_void(1)}) {
        console_capture console;
        Outs out{slot};
        Ins in{matrix};
        plugin_->call("sympy__pprint", in, out);
        EXPECT_EQ(console.out, "[1/2  1/4]\n");
        EXPECT_EQ(out[0], slot);
        EXPECT_EQ(out[0]->type, slot->type);
    }
}

// The symbols sit where their names say: A(i,j) at row i, column j.
TEST_F(creatematrix_and_pprint, creatematrix_places_each_symbol_by_its_name)
{
    // Three rows by two columns: swapped dimensions would show in the shape, which equal ones
    // would hide.
    W m = call("sympy__creatematrix", {str("C"), row_of({3, 2})});
    PyObject* matrix = carried(m);
    ASSERT_NE(matrix, nullptr);
    PyObject* shape = pyobject_get_attr_string(matrix, "shape");
    EXPECT_EQ(str_of(shape), "(3, 2)");
    // The attribute lookup returned a new reference, so it is given back here; matrix still
    // belongs to m.
    py_dec_ref(shape);
    EXPECT_EQ(str_of(matrix), "Matrix([[C(1,1), C(1,2)], [C(2,1), C(2,2)], [C(3,1), C(3,2)]])");
}

} // namespace
} // namespace symbolic_test
