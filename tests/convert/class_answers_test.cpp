// underlyingType and subsindex: slot handling, objects and plug-in values.
#include <gtest/gtest.h>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

// Calls the builtins directly with output lists that the tests own, so a test can tell a replaced
// pointer in slot 0 from a value written into the object already there. underlyingType does both,
// depending on the input's class, while subsindex forwards plug-in inputs to a handler installed
// on the shared plug-in manager. That handler outlives a single call, so the test that sets it
// also clears it.
class ClassAnswers : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(ClassAnswers, UnderlyingTypeReplacesTheSlotExceptForObjects)
{
    // The local slot keeps the first object reachable after out[0] has been pointed elsewhere,
    // which lets the test see that it is still a double.
    W slot = std::make_shared<zo_obj>(1.0);
    Outs out{slot};
    Ins in{std::make_shared<zo_obj>(tc_sparse_single, nullptr)};
    lookup_builtin_function("underlyingType")(in, out);
    EXPECT_NE(out[0].get(), slot.get());
    EXPECT_EQ(out[0]->as_string(), "single");
    EXPECT_EQ(slot->type, tc_double);

    // Objects: the payload's class name, not the full name that class reports.
    auto meta = std::make_shared<object_meta>("Point", "geom.Point");
    Outs out2{slot};
    Ins obj{std::make_shared<zo_obj>(tc_object, new object(meta))};
    lookup_builtin_function("underlyingType")(obj, out2);
    EXPECT_EQ(out2[0].get(), slot.get());
    EXPECT_EQ(slot->as_string(), "Point");
    auto hmeta = std::make_shared<object_meta>("Account", "bank.Account", true);
    EXPECT_EQ(zv::call("underlyingType", {std::make_shared<zo_obj>(tc_handle, new zenvol::handle(hmeta))})[0]->as_string(),
              "Account");
}

TEST_F(ClassAnswers, SubsindexHandsPlugInValuesToTheManager)
{
    auto& manager = internal::plugin_manager::get_instance();
    int seen_op = 0;
    std::size_t seen_count = 0;
    // The lambda holds references to locals of this test, so it must be gone from the manager
    // before the test returns.
    manager.set_handler([&](int op, Ins& args, int&) {
        seen_op = op;
        seen_count = args.size();
        return std::make_shared<zo_obj>(3.0);
    });
    W slot = std::make_shared<zo_obj>();
    Outs out{slot};
    // Only the second input is a plug-in value, yet the handler gets the whole list, hence the
    // count of 2.
    Ins in{std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(tc_extern, new plugin_payload("p"))};
    lookup_builtin_function("subsind")(in, out);
    EXPECT_EQ(seen_op, 26);
    EXPECT_EQ(seen_count, 2u);
    EXPECT_EQ(out[0].get(), slot.get());
    EXPECT_EQ(slot->as_double(), 3.0);

    // A null result from the handler surfaces as a runtime_error.
    manager.set_handler([](int, Ins&, int&) { return W(); });
    EXPECT_THROW(lookup_builtin_function("subsindex")(in, out), std::runtime_error);
    manager.set_handler({});
}

TEST_F(ClassAnswers, SubsindexWantsExactlyOneSlot)
{
    Ins in{std::make_shared<zo_obj>(1.0)};
    // No slot and two slots are refused with the same text.
    for (std::size_t n : {0u, 2u}) {
        Outs out;
        for (std::size_t k = 0; k < n; ++k)
            out.push_back(std::make_shared<zo_obj>());
        try {
            lookup_builtin_function("subsindex")(in, out);
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "输出参数过多。");
        }
    }
}

} // namespace
