// sympy__double2sym beyond its case table: the slot it leaves alone.
#include "plugin_fixture.hpp"

namespace symbolic_test {
namespace {

using double2sym = plugin_test;

// An input it does not take gives no result: the slot keeps the value the
// host put there, whether a result was asked for or not.
TEST_F(double2sym, leaves_the_slot_alone_for_inputs_it_does_not_take)
{
    const std::vector<W> inputs = {text("x"), str("x"), array<bool>({1, 1}, {true}), array<std::int32_t>({1, 2}, {1, 2}),
                                   array<float>({1, 1}, {1}), array<complex_double>({1, 1}, {{1, 2}})};
    for (const W& v : inputs) {
        SCOPED_TRACE(type_str(v->type));
        for (W slot : {std::make_shared<zo_obj>(), zo_obj::make_void(1)}) {
            Outs out{slot};
            Ins in{v};
            plugin_->call("sympy__double2sym", in, out);
            EXPECT_EQ(out[0], slot);
            EXPECT_EQ(out[0]->type, slot->type);
        }
    }
    Outs out{std::make_shared<zo_obj>()};
    Ins none;
    plugin_->call("sympy__double2sym", none, out);
    EXPECT_EQ(out[0]->type, tc_none);
}

// nlhs is not read: a call asking for nothing still gets its value.
TEST_F(double2sym, stores_its_result_when_none_was_asked_for)
{
    EXPECT_EQ(str_of(V(call_bare("sympy__double2sym", {num(0.2)}))), "1/5");
}

} // namespace
} // namespace symbolic_test
