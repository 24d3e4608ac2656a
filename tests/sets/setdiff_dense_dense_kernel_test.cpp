// The cores of two dense operands: the sorted lookups decide as the nested
// scans do on random operands, and the output slots are kept or replaced as
// the callers expect.
#include "setdiff_mixed_reference.hpp"

using namespace zenvol;
using namespace setdiff_probe;

TEST(SetdiffDenseDense, SortedLookupsDecideAsNestedScans)
{
    std::mt19937_64 g(11);
    for (bool rows : {false, true}) {
#define ZV_AGREE(UC, BC) dense_dense_agree<element_t<UC>, element_t<BC>>(g, rows);
        ZV_FOR_PAIRS(FLOAT, SETDIFF_PROBE, ZV_AGREE)
        ZV_FOR_PAIRS(CHAR_LOGICAL, SETDIFF_PROBE, ZV_AGREE)
    }
}

namespace sd = zenvol::sets::difference;

TEST(SetdiffDenseDense, SlotsKeptOrReplaced)
{
    std::mt19937_64 g(7);
    auto u = dense<double>(1, 5, g);
    auto b = dense<double>(1, 2, g);
    auto ia = positions(5);
    Outs out = two_slots();
    const auto slot0 = out[0], slot1 = out[1];
    sd::options opt;
    sd::dense_core<double, double>(*u, *b, ia, out, opt);
    EXPECT_EQ(out[0], slot0); // dense output 0 is written into its value
    EXPECT_NE(out[1], slot1);
    EXPECT_EQ(out[1]->type, tc_double);
    EXPECT_EQ(slot1->type, tc_none); // the value slot 1 held is left as it was

    auto su = sparse<double>(1, 5, g);
    V a = std::make_shared<zo_obj>(tc_sparse_double, su);
    Outs sout = two_slots();
    const auto s0 = sout[0], s1 = sout[1];
    sd::sparse_dense_core<double, double>(a, *su, *su, *b, positions(5), sout, opt);
    EXPECT_NE(sout[0], s0); // a sparse output 0 is a new value
    EXPECT_EQ(s0->type, tc_sparse_double); // after the old one was reset
    EXPECT_EQ(sout[0]->type, tc_sparse_double);
    EXPECT_NE(sout[1], s1);

    Outs one{std::make_shared<zo_obj>()};
    sd::dense_sparse_core<double, double>(std::make_shared<zo_obj>(tc_double, u), *u, *su, positions(5), one, opt);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->type, tc_double);
    EXPECT_EQ(opt.count("setOrder_or_legacy"), 1u); // reads leave the keys behind
}
