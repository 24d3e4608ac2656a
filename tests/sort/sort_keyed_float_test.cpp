// sort of the floating classes, real and complex: the keyed vectorised sorters give exactly the
// result of sorting by comparisons, in every variant.
#include "sort/sort_reference.hpp"

namespace {

using namespace sorttest;

template <class T> class KeyedFloatSorters : public SortTest {};
using classes = ::testing::Types<double, single, complex_double, complex_single>;
TYPED_TEST_SUITE(KeyedFloatSorters, classes);

TYPED_TEST(KeyedFloatSorters, MatchTheComparisonSortOnRandomData) { match_the_comparison_sort_on_random_data<TypeParam>(); }
TYPED_TEST(KeyedFloatSorters, MatchTheComparisonSortOnFiniteData) { match_the_comparison_sort_on_random_data<TypeParam>(true); }

} // namespace
