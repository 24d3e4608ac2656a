// The cores of a sparse first and a dense second operand: the sorted lookups
// decide as the nested scans do on random operands.
#include "setdiff_mixed_reference.hpp"

using namespace zenvol;
using namespace setdiff_probe;

TEST(SetdiffSparseDense, SortedLookupsDecideAsNestedScans)
{
    std::mt19937_64 g(13);
    for (bool rows : {false, true}) {
#define ZV_AGREE(UC, BC) sparse_dense_agree<element_t<UC>, element_t<BC>>(g, rows);
        ZV_FOR_PAIRS(SPARSE, SETDIFF_PROBE, ZV_AGREE)
    }
}
