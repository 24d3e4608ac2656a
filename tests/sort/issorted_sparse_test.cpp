// The sortedness checks of sparse matrices walk the stored entries: they
// answer as the full matrix does, and a tall column costs its entries.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

// (Complex classes: issorted_sparse_complex_test.cpp.)
TEST(IssortedSparseChecks, RealClassesAnswerAsTheirFullMatrix)
{
    sparse_agrees_in_every_order<double>();
    sparse_agrees_in_every_order<float>();
    sparse_agrees_in_every_order<logical>();
}

// A tall column costs its stored entries: nothing is allocated per row.
TEST(IssortedSparseChecks, TallColumnsAreJudgedByTheirEntries)
{
    const long tall = 1000000000000L;
    const sparse_matrix<double> last({{tall - 1, 0, 7.0}}, tall, 1);
    const sparse_matrix<double> first({{0, 0, 7.0}}, tall, 1);
    EXPECT_TRUE((issorted_check<tc_sparse_double, method::automatic, test::ascend, group::missing_high>(last, 0)));
    EXPECT_FALSE((issorted_check<tc_sparse_double, method::automatic, test::ascend, group::missing_high>(first, 0)));
    EXPECT_TRUE((issorted_check<tc_sparse_double, method::automatic, test::descend, group::missing_high>(first, 0)));
    EXPECT_FALSE(
        (issorted_check<tc_sparse_double, method::automatic, test::strictdescend, group::missing_high>(first, 0)));
    EXPECT_TRUE((issorted_check<tc_sparse_double, method::automatic, test::rows, group::missing_high>(last, 0)));
    // Along dimension 2 only the stored rows are kept; the others read as zeros.
    const sparse_matrix<double> wide({{5, 0, -1.0}, {5, 2, 3.0}, {tall - 2, 2, 2.0}}, tall, 3);
    EXPECT_TRUE((issorted_check<tc_sparse_double, method::automatic, test::ascend, group::missing_high>(wide, 1)));
    EXPECT_FALSE((issorted_check<tc_sparse_double, method::automatic, test::descend, group::missing_high>(wide, 1)));
    EXPECT_FALSE(
        (issorted_check<tc_sparse_double, method::automatic, test::strictascend, group::missing_high>(wide, 1)));
    EXPECT_FALSE((issorted_check<tc_sparse_double, method::automatic, test::rows, group::missing_high>(first, 0)));
}

} // namespace
