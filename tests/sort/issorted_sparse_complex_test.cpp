// The sortedness checks of sparse complex matrices answer as the full matrix does.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

TEST(IssortedSparseChecks, ComplexClassesAnswerAsTheirFullMatrix)
{
    sparse_agrees_in_every_order<complex_double>();
    sparse_agrees_in_every_order<complex_single>();
}

} // namespace
