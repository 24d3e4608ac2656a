// sort of the unsigned integer classes: the keyed vectorised sorters give exactly the
// result of sorting by comparisons, in every variant.
#include "sort/sort_reference.hpp"

namespace {

using namespace sorttest;

template <class T> class KeyedUnsignedSorters : public SortTest {};
using classes = ::testing::Types<uint8, uint16, uint32, uint64>;
TYPED_TEST_SUITE(KeyedUnsignedSorters, classes);

TYPED_TEST(KeyedUnsignedSorters, MatchTheComparisonSortOnRandomData) { match_the_comparison_sort_on_random_data<TypeParam>(); }

} // namespace
