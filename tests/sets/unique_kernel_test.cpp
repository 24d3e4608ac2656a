// unique of the floating classes against plain references written as the
// set engine's orders read: ordered maps of positions, on random data with
// duplicates, NaN, signed zeros and complex ties (the other element classes:
// unique_integer_text_kernel_test.cpp; rows: unique_rows_kernel_test.cpp;
// sparse operands: unique_sparse_kernel_test.cpp). Also what direct callers
// rely on: which slots get new values.
#include "sets/set_values.hpp"
#include "sets/unique_elements_check.hpp"

using namespace zenvol;
using namespace unique_reference;

namespace {

template <class T> class UniqueFloatElements : public ::testing::Test {};
using float_classes = ::testing::Types<double, single, complex_double, complex_single>;
TYPED_TEST_SUITE(UniqueFloatElements, float_classes);

TYPED_TEST(UniqueFloatElements, MatchTheOrderedMaps) { elements_match_the_ordered_maps<TypeParam>(); }

// ---- slots of direct callers -----------------------------------------------------------------

TEST(UniqueSlots, DenseCIsWrittenIntoSlotZerosValue)
{
    Ins in{dense<double>({1, 3}, {3, 1, 3})};
    Outs out = frame::fresh_slots(3);
    const Outs before = out;
    builtin_unique(in, out);
    EXPECT_EQ(out[0].get(), before[0].get());
    EXPECT_NE(out[1].get(), before[1].get());
    EXPECT_NE(out[2].get(), before[2].get());
    EXPECT_EQ(doubles(out[0]), (std::vector<double>{1, 3}));
    // A's value is read, never changed.
    EXPECT_EQ(doubles(std::const_pointer_cast<zo_obj>(in[0])), (std::vector<double>{3, 1, 3}));
}

TEST(UniqueSlots, SparseAndCellResultsAreNewValues)
{
    for (W a : {sparse_of<double>(1, 3, {0, 2, 0}),
                std::make_shared<zo_obj>(tc_cell, new cell_array(std::vector<W>{
                                                      std::make_shared<zo_obj>("b", tc_char),
                                                      std::make_shared<zo_obj>("a", tc_char)}))}) {
        Ins in{a};
        Outs out = frame::fresh_slots(3);
        const Outs before = out;
        builtin_unique(in, out);
        EXPECT_NE(out[0].get(), before[0].get());
        EXPECT_EQ(out[0]->type, a->type);
        EXPECT_NE(out[1].get(), before[1].get());
        EXPECT_NE(out[2].get(), before[2].get());
    }
}

TEST(UniqueSlots, EmptyInputKeepsEverySlotsValue)
{
    Ins in{dense<int8>({0, 3}, {})};
    Outs out = frame::fresh_slots(3);
    const Outs before = out;
    builtin_unique(in, out);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(out[k].get(), before[k].get());
        EXPECT_EQ(out[k]->base()->dims(), (dim_vec{0, 1}));
    }
    EXPECT_EQ(out[0]->type, tc_int8);
    EXPECT_EQ(out[1]->type, tc_double);
}

TEST(UniqueSlots, OneSlotTakesOnlyC)
{
    Ins in{dense<double>({2, 2}, {4, 2, 2, 4}), std::make_shared<zo_obj>("rows", tc_char)};
    Outs out = frame::fresh_slots(1);
    builtin_unique(in, out);
    EXPECT_EQ(doubles(out[0]), (std::vector<double>{2, 4, 4, 2}));
}

TEST(UniqueSlots, ErrorsLeaveTheSlotsAlone)
{
    Ins in{dense<double>({2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}), std::make_shared<zo_obj>("rows", tc_char)};
    Outs out = frame::fresh_slots(2);
    const Outs before = out;
    EXPECT_THROW(builtin_unique(in, out), std::invalid_argument);
    EXPECT_EQ(out[0].get(), before[0].get());
    EXPECT_EQ(out[1].get(), before[1].get());
    EXPECT_EQ(out[0]->type, before[0]->type);
}

} // namespace
