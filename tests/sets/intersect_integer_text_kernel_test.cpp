// intersect's element kernels on the integer classes, char and strings
// against the ordered maps and sets that the element orders describe (the
// floating classes, long lists and direct callers: intersect_kernel_test.cpp).
#include "intersect_reference_check.hpp"

namespace {

TEST(IntersectElements, IntegersMatchOrderedMaps)
{
    compare_with_reference<int8>(5);
    compare_with_reference<int32>(6);
    compare_with_reference<uint64>(7);
    compare_with_reference<int64>(8);
}
TEST(IntersectElements, CharAndStringsMatchOrderedMaps)
{
    compare_with_reference<char>(9);
    compare_with_reference<std::string>(10);
}

} // namespace
