// The cores of a dense first and a sparse second operand: the sorted lookups
// decide as the nested scans do on random operands.
#include "setdiff_mixed_reference.hpp"

using namespace zenvol;
using namespace setdiff_probe;

TEST(SetdiffDenseSparse, SortedLookupsDecideAsNestedScans)
{
    std::mt19937_64 g(12);
    for (bool rows : {false, true}) {
#define ZV_AGREE(UC, BC) dense_sparse_agree<element_t<UC>, element_t<BC>>(g, rows);
        ZV_FOR_PAIRS(SETDIFF_PROBE_FIRST, SPARSE, ZV_AGREE)
    }
}
