// The cores of two sparse operands: the sorted lookups decide as the nested
// scans do on random operands.
#include "setdiff_mixed_reference.hpp"

using namespace zenvol;
using namespace setdiff_probe;

TEST(SetdiffSparseSparse, SortedLookupsDecideAsNestedScans)
{
    std::mt19937_64 g(14);
    for (bool rows : {false, true}) {
#define ZV_AGREE(UC, BC) sparse_sparse_agree<element_t<UC>, element_t<BC>>(g, rows);
        ZV_FOR_PAIRS(SETDIFF_PROBE_SPARSE, SPARSE, ZV_AGREE)
    }
}
