// unique against plain references written as the set engine's orders read:
// ordered maps of positions for the element kernels, a lexicographic row
// sort for the dense row kernels and the ordered row list for the sparse
// ones, on random data with duplicates, NaN, signed zeros and complex ties.
// Also what direct callers rely on: which slots get new values.
#include "sets/set_values.hpp"
#include "sets/teams.hpp"
#include "sets/unique_reference.hpp"

using namespace zenvol;
using namespace unique_reference;

namespace {

template <class T> class UniqueElements : public ::testing::Test {};
TYPED_TEST_SUITE(UniqueElements, element_classes);

TYPED_TEST(UniqueElements, MatchTheOrderedMaps)
{
    std::mt19937_64 g(11);
    for (long n : {1L, 2L, 7L, 300L, 20000L}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, false);
            const Outs out = run_unique(dense<TypeParam>({n, 1}, x), words);
            const ref_result ref = ref_elements(x, sorted, first);
            const auto& c = out[0]->get<matrix<TypeParam>>();
            ASSERT_EQ(c.numel(), long(ref.c_pos.size())) << n << " mode " << mode;
            for (long k = 0; k < c.numel(); ++k)
                ASSERT_TRUE(same_bits<TypeParam>(c[k], x[std::size_t(ref.c_pos[std::size_t(k)])])) << n << " mode " << mode << " at " << k;
            ASSERT_EQ(doubles(out[1]), ref.ia) << n << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << n << " mode " << mode;
            // C and ia without ic (the stable order then numbers no element): the same C and ia.
            const Outs two = run_unique(dense<TypeParam>({n, 1}, x), words, 2);
            const auto& c2 = two[0]->get<matrix<TypeParam>>();
            ASSERT_EQ(c2.dims(), c.dims()) << n << " mode " << mode;
            for (long k = 0; k < c.numel(); ++k)
                ASSERT_TRUE(same_bits<TypeParam>(c2[k], c[k])) << n << " mode " << mode << " at " << k;
            ASSERT_EQ(doubles(two[1]), ref.ia) << n << " mode " << mode;
            // C alone (integers sort without positions then): the same C.
            const Outs alone = run_unique(dense<TypeParam>({n, 1}, x), words, 1);
            const auto& c1 = alone[0]->get<matrix<TypeParam>>();
            ASSERT_EQ(c1.dims(), c.dims()) << n << " mode " << mode;
            for (long k = 0; k < c.numel(); ++k)
                ASSERT_TRUE(same_bits<TypeParam>(c1[k], c[k])) << n << " mode " << mode << " at " << k;
        }
    }
}

// Long inputs, whose sort keys, runs, C and numbering of the elements the
// team shares from item_team_from elements on: the maps again, on either
// side of that length and well above it.
template <class T> void long_input_matches_the_maps(std::mt19937_64& g, long n)
{
    std::vector<T> x(static_cast<std::size_t>(n));
    for (auto& v : x)
        v = draw<T>(g);
    const testing_values::pinned_team team(4);
    for (int mode = 0; mode < 3; ++mode) {
        const Outs out = run_unique(dense<T>({1, n}, x), mode_words(mode, false));
        const ref_result ref = ref_elements(x, mode != 2, mode != 1);
        const auto& c = out[0]->get<matrix<T>>();
        ASSERT_EQ(c.numel(), long(ref.c_pos.size())) << "mode " << mode;
        for (long k = 0; k < c.numel(); ++k)
            ASSERT_TRUE(same_bits<T>(c[k], x[std::size_t(ref.c_pos[std::size_t(k)])])) << "mode " << mode << " at " << k;
        ASSERT_EQ(doubles(out[1]), ref.ia) << "mode " << mode;
        ASSERT_EQ(doubles(out[2]), ref.ic) << "mode " << mode;
    }
}

TEST(UniqueElementsOnATeam, MatchTheOrderedMaps)
{
    std::mt19937_64 g(12);
    for (long n : {sets::item_team_from - 1, sets::item_team_from + 1, 140001L}) {
        long_input_matches_the_maps<double>(g, n);
        long_input_matches_the_maps<int32>(g, n);
        long_input_matches_the_maps<std::string>(g, n);
    }
}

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
