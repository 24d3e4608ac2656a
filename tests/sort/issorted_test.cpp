// The sortedness checks read vectors in place, a block of pairs at a time, and
// must answer exactly as the plain walk does: here for text and logical,
// and for long vectors. Integer, floating and complex classes and sparse
// matrices have files of their own.
#include "sort/issorted_reference.hpp"

namespace {

using namespace issortedtest;

TEST(IssortedChecks, TextAndLogicalAgreeWithTheGatheredWalk)
{
    agree_in_every_order<char>();
    agree_in_every_order<logical>();
    agree_in_every_order<std::string>();
}

// Long vectors cross the blocks of the scan; the first broken pair may sit in
// any block, at its edges included.
TEST(IssortedChecks, LongVectorsFindABrokenPairInAnyBlock)
{
    for (long n : {1023L, 1024L, 1025L, 2049L, 5000L})
        for (long at : {1L, 1023L, 1024L, 1025L, 2048L, n - 1}) {
            if (at >= n) {
                continue;
            }
            matrix<double> a(n, 1);
            for (long i = 0; i < n; ++i)
                a[i] = static_cast<double>(i);
            EXPECT_TRUE((issorted_check<tc_double, method::automatic, test::ascend, group::missing_high>(a, 0)));
            a[at] = -1;
            EXPECT_FALSE((issorted_check<tc_double, method::automatic, test::ascend, group::missing_high>(a, 0)))
                << n << " " << at;
            // The same vector along dimension 2, and as the middle one of three along dimension 2.
            matrix<double> b(3, n);
            for (long i = 0; i < n; ++i) {
                b[3 * i] = b[3 * i + 2] = static_cast<double>(i);
                b[3 * i + 1] = a[i];
            }
            EXPECT_FALSE((issorted_check<tc_double, method::automatic, test::ascend, group::missing_high>(b, 1)));
            a[at] = std::nan("");
            EXPECT_FALSE((issorted_check<tc_double, method::automatic, test::strictascend, group::missing_high>(a, 0)));
        }
}

} // namespace
