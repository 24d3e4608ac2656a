// The sortedness checks of double and single vectors, read in place a block of
// pairs at a time, answer exactly as the plain walk does.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

TEST(IssortedChecks, DoubleAgreesWithTheGatheredWalk) { agree_in_every_order<double>(); }
TEST(IssortedChecks, SingleAgreesWithTheGatheredWalk) { agree_in_every_order<float>(); }
TEST(IssortedChecks, LongDoubleVectorsAgreeWithTheGatheredWalk) { agree_on_long_vectors_in_every_order<double>(); }
TEST(IssortedChecks, LongSingleVectorsAgreeWithTheGatheredWalk) { agree_on_long_vectors_in_every_order<float>(); }

} // namespace
