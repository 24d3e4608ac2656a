// The sortedness checks of integer vectors answer exactly as the plain walk does.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

TEST(IssortedChecks, IntegersAgreeWithTheGatheredWalk)
{
    agree_in_every_order<int8>();
    agree_in_every_order<int64>();
    agree_in_every_order<uint32>();
}

TEST(IssortedChecks, LongIntegerVectorsAgreeWithTheGatheredWalk)
{
    agree_on_long_vectors_in_every_order<int8>();
    agree_on_long_vectors_in_every_order<int64>();
    agree_on_long_vectors_in_every_order<uint32>();
    agree_on_long_vectors_in_every_order<char>();
    agree_on_long_vectors_in_every_order<logical>();
}

} // namespace
