// sort of the integer classes: the keyed vectorised sorters give exactly the
// result of sorting by comparisons, in every variant.
#include "sort/sort_reference.hpp"

namespace {

using namespace sorttest;

template <class T> class KeyedIntegerSorters : public SortTest {};
using classes = ::testing::Types<int8, int16, int32, int64, uint8, uint16, uint32, uint64>;
TYPED_TEST_SUITE(KeyedIntegerSorters, classes);

TYPED_TEST(KeyedIntegerSorters, MatchTheComparisonSortOnRandomData) { match_the_comparison_sort_on_random_data<TypeParam>(); }

} // namespace
