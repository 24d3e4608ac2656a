// full: the direct-call contract other subsystems rely on.
#include <gtest/gtest.h>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

// Converts sparse inputs to dense ones and checks that other values pass through with their
// payload shared. One test calls the builtin directly to pin down that the result lands in the
// caller's own slot object, and the rest go through zv::call.
class Full : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(Full, DirectCallLeavesTheDenseResultInTheFreshSlot)
{
    Ins in{sparse<double>(3, 3, {{1, 2, 5.0}})};
    W fresh = std::make_shared<zo_obj>();
    Outs out{fresh};
    lookup_builtin_function("full")(in, out);
    ASSERT_EQ(out[0].get(), fresh.get());
    ASSERT_EQ(fresh->type, tc_double);
    const auto& m = elements<double>(fresh);
    EXPECT_EQ(m.dims(), (dim_vec{3, 3}));
    // Elements are stored column by column, so row 1, column 2 of a 3 by 3 matrix is at 1 + 2 * 3
    // = 7.
    for (long k = 0; k < 9; ++k)
        EXPECT_EQ(m[k], k == 7 ? 5.0 : 0.0) << k;
}

TEST_F(Full, SparseClassesKeepTheirElementClass)
{
    Outs r = zv::call("full", {sparse<logical>(2, 1, {{1, 0, true}})});
    ASSERT_EQ(r[0]->type, tc_logical);
    EXPECT_FALSE(elements<logical>(r[0])[0]);
    EXPECT_TRUE(elements<logical>(r[0])[1]);
    r = zv::call("full", {sparse<complex_single>(1, 2, {{0, 0, complex_single(1, -2)}})});
    ASSERT_EQ(r[0]->type, tc_complex_single);
    EXPECT_EQ(elements<complex_single>(r[0])[0], complex_single(1, -2));
    // An empty sparse matrix still becomes a dense double of size 0 by 0.
    r = zv::call("full", {sparse<double>(0, 0, {})});
    ASSERT_EQ(r[0]->type, tc_double);
    EXPECT_EQ(r[0]->base()->dims(), (dim_vec{0, 0}));
}

TEST_F(Full, EveryOtherValueSharesItsPayload)
{
    for (W x : {dense<double>({2, 2}, {1, 2, 3, 4}), std::make_shared<zo_obj>("ab", tc_char),
                std::make_shared<zo_obj>(tc_cell, nullptr), std::make_shared<zo_obj>(tc_struct, nullptr),
                zo_obj::make_void(1)}) {
        Outs r = zv::call("full", {x});
        EXPECT_EQ(r[0]->type, x->type);
        EXPECT_EQ(r[0]->payload.get(), x->payload.get());
        // Only the payload is shared; the result is a separate value object.
        EXPECT_NE(r[0].get(), x.get());
    }
}

} // namespace
