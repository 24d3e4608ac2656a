// The sortedness checks of complex vectors order magnitudes by their squares
// where those lie well apart: they answer exactly as the plain walk does.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

TEST(IssortedChecks, ComplexDoubleAgreesWithTheGatheredWalk) { agree_in_every_order<complex_double>(); }
TEST(IssortedChecks, ComplexSingleAgreesWithTheGatheredWalk) { agree_in_every_order<complex_single>(); }

} // namespace
