// sort of the signed integer classes: the keyed vectorised sorters give exactly the
// result of sorting by comparisons, in every variant.
#include "sort/sort_reference.hpp"

namespace {

using namespace sorttest;

template <class T> class KeyedSignedSorters : public SortTest {};
using classes = ::testing::Types<int8, int16, int32, int64>;
TYPED_TEST_SUITE(KeyedSignedSorters, classes);

TYPED_TEST(KeyedSignedSorters, MatchTheComparisonSortOnRandomData) { match_the_comparison_sort_on_random_data<TypeParam>(); }

} // namespace
