// reshape: the direct-call contract that concatenation relies on, and the
// order of its registration (help text first).
#include <gtest/gtest.h>

#include <algorithm>

#include "library.hpp"
#include "support/registration.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

class Reshape : public ::testing::Test {
protected:
    zv::library lib;
    // Members are initialised in the order of their declaration, so lib has registered the
    // builtins by the time of this lookup. It must stay below lib.
    builtin_fn reshape = lookup_builtin_function("reshape");
};

// The caller supplies the output object and reshape must fill that object, not put another in its
// place. The input must keep both its shape and its payload.
TEST_F(Reshape, DirectCallFillsTheSlotAndLeavesTheInputAlone)
{
    W a = array<double>({2, 3}, {1, 2, 3, 4, 5, 6});
    // Kept only to compare addresses: the result must have storage of its own, and the input must
    // still have this one.
    const void* payload = a->payload.get();
    W slot = std::make_shared<zo_obj>();
    Ins in{a, array<int32>({1, 3}, {1, 6, 1})};
    Outs out{slot};
    reshape(in, out);
    ASSERT_EQ(out[0].get(), slot.get());
    ASSERT_EQ(slot->type, tc_double);
    EXPECT_EQ(slot->base()->dims(), (dim_vec{1, 6}));
    EXPECT_NE(slot->payload.get(), payload);
    const auto& r = slot->get<matrix<double>>();
    EXPECT_TRUE(std::equal(r.begin(), r.end(), a->get<matrix<double>>().begin()));
    EXPECT_EQ(a->payload.get(), payload);
    EXPECT_EQ(a->base()->dims(), (dim_vec{2, 3}));
}

TEST_F(Reshape, RefusalLeavesTheSlotUntouched)
{
    W slot = std::make_shared<zo_obj>(7.0);
    // Four elements cannot fill a 3 by 1 array, so the call has to throw before it writes to the
    // slot.
    Ins in{array<double>({1, 4}, {1, 2, 3, 4}), array<double>({1, 2}, {3, 1})};
    Outs out{slot};
    try {
        reshape(in, out);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "重构后矩阵元素个数与重构前不相等。");
    }
    ASSERT_EQ(slot->type, tc_double);
    EXPECT_EQ(slot->get<matrix<double>>()[0], 7.0);
}

// Equal values would not show sharing, so the handles are compared: the reshaped cell must hold
// new element objects.
TEST_F(Reshape, CellElementsAreDetachedFromTheInput)
{
    W a = cell({num(1), num(2)});
    Outs r = zv::call("reshape", {a, num(2), num(1)});
    ASSERT_EQ(r[0]->type, tc_cell);
    auto& c = r[0]->get<cell_array>();
    EXPECT_EQ(c.dims(), (dim_vec{2, 1}));
    EXPECT_NE(c[0].get(), a->get<cell_array>()[0].get());
    EXPECT_EQ(a->base()->dims(), (dim_vec{1, 2}));
}

TEST(ReshapeRegistration, HelpBeforeFunction)
{
    registry::clear_journal();
    zv::library lib;
    const auto at = zvtest::journal_place;
    // The three entries must follow one another: help, then the name, then the prefixed name.
    EXPECT_EQ(at("+help reshape") + 1, at("+fn reshape"));
    EXPECT_EQ(at("+fn reshape") + 1, at("+fn builtin::reshape"));
    const std::string* help = registry::help_text("reshape");
    ASSERT_NE(help, nullptr);
    // A search from the end limited to position 0 can match only at the start, so this tests a
    // prefix. The text begins with a line break.
    EXPECT_EQ(help->rfind("\nreshape 重构数组。\n", 0), 0u);
}

} // namespace
