// logical: payload sharing, and a NaN that leaves output 0 as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

// Checks that logical inputs keep their payload and that a NaN, dense or sparse, raises an error
// before the output slot changes.
class Logical : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(Logical, LogicalValuesShareTheirPayload)
{
    for (W x : {dense<logical>({1, 2}, {true, false}), sparse<logical>(2, 2, {{1, 1, true}})}) {
        Outs r = zv::call("logical", {x});
        EXPECT_EQ(r[0]->type, x->type);
        EXPECT_EQ(r[0]->payload.get(), x->payload.get());
    }
}

TEST_F(Logical, NaNRaisesBeforeOutputZeroIsTouched)
{
    // The NaN sits behind 700 good elements, so a conversion that wrote its result while still
    // checking would be caught.
    std::vector<double> v(1000, 1.0);
    v[700] = std::nan("");
    for (W x : {dense<double>({1, 1000}, v), sparse<double>(3, 3, {{0, 0, 1.0}, {2, 2, std::nan("")}})}) {
        W slot = zo_obj::make_void(1);
        Outs out{slot};
        Ins in{x};
        try {
            lookup_builtin_function("logical")(in, out);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "无法将 NaN 转换为逻辑值。");
        }
        EXPECT_EQ(out[0].get(), slot.get());
        // The slot must still be the void value it started as, not a partly filled logical.
        EXPECT_TRUE(slot->is_void());
    }
}

} // namespace
