// sort of the char, logical and string elements: the keyed vectorised sorters give exactly the
// result of sorting by comparisons, in every variant.
#include "sort/sort_reference.hpp"

namespace {

using namespace sorttest;

template <class T> class KeyedTextSorters : public SortTest {};
using classes = ::testing::Types<char, logical, std::string>;
TYPED_TEST_SUITE(KeyedTextSorters, classes);

TYPED_TEST(KeyedTextSorters, MatchTheComparisonSortOnRandomData) { match_the_comparison_sort_on_random_data<TypeParam>(); }

} // namespace
