// The calling frame: count checks, results in slots, the void placeholder.
#include <gtest/gtest.h>

#include "library.hpp"

using namespace zenvol;

namespace {

class Frame : public ::testing::Test {
protected:
    zv::library lib;

    // Takes both lists by value, so tests can pass braced lists. Only std::invalid_argument is
    // caught; any other exception fails the test.
    static std::string error_of(const std::string& name, Ins in, Outs out)
    {
        try {
            lookup_builtin_function(name)(in, out);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        // Equals none of the expected messages, so a call that wrongly succeeds fails the
        // comparison.
        return "(no error)";
    }
};

TEST_F(Frame, CountChecksInTheirOrder)
{
    V one = std::make_shared<zo_obj>(1.0);
    // Makes a new value per call, so two outputs never share one.
    auto slot = [] { return std::make_shared<zo_obj>(); };
    EXPECT_EQ(error_of("class", {}, {slot()}), "输入参数过少。");
    EXPECT_EQ(error_of("class", {one, one}, {slot()}), "输入参数过多。");
    EXPECT_EQ(error_of("class", {one}, {}), "输出参数过少。");
    EXPECT_EQ(error_of("class", {one}, {slot(), slot()}), "输出参数过多。");
    // Inputs are checked before outputs.
    EXPECT_EQ(error_of("class", {}, {}), "输入参数过少。");
    // Both counts are wrong here too, and the input message must win.
    EXPECT_EQ(error_of("class", {one, one}, {slot(), slot()}), "输入参数过多。");
}

TEST_F(Frame, ResultIsWrittenIntoTheSlotsValue)
{
    // The data pointer is null, so the name has to come from the type tag; sparse and complex both
    // drop out of it.
    Ins in{std::make_shared<zo_obj>(tc_sparse_complex_double, nullptr)};
    W placeholder = zo_obj::make_void(1);
    Outs out{placeholder};
    lookup_builtin_function("class")(in, out);
    // The same pointer shows that the caller's value was filled in, not replaced.
    EXPECT_EQ(out[0].get(), placeholder.get());
    EXPECT_EQ(placeholder->type, tc_char);
    EXPECT_EQ(placeholder->as_string(), "double");
}

TEST_F(Frame, ClassOfObjectsUsesTheFullName)
{
    // The two names differ, so the result shows which one is reported.
    auto meta = std::make_shared<object_meta>("Account", "bank.Account", true);
    Ins in{std::make_shared<zo_obj>(tc_handle, new handle(meta))};
    EXPECT_EQ(zv::call("class", in)[0]->as_string(), "bank.Account");
    auto value_meta = std::make_shared<object_meta>("Point", "geom.Point");
    Ins in2{std::make_shared<zo_obj>(tc_object, new object(value_meta))};
    EXPECT_EQ(zv::call("class", in2)[0]->as_string(), "geom.Point");
}

} // namespace
