// Engine functions called directly, as other builtins call them: index_assign
// with hand-made descriptors (one that does not fit the target is refused
// before anything is written, and the size checks count elements, not only
// rows and columns), and the binary search the sparse kernels use.
#include <gtest/gtest.h>

#include "indexing/index_assign.hpp"
#include "indexing/subscript_info.hpp"

using namespace zenvol;

namespace {

// Each test builds a target with counting, a hand-made record with descriptor, and passes both to
// run, which calls the kernel through assign and turns the outcome into a string. The elements
// count up from 1, so each is distinct and a misplaced or lost one shows.
class IndexAssign : public ::testing::Test {
protected:
    static void assign(matrix<double>& a, const matrix<double>& b, const subscript_info& info, const bool& existed)
    {
        index_assign<double, double>(a, b, info, existed);
    }

    static matrix<double> counting(const dim_vec& d)
    {
        matrix<double> m(d);
        for (long k = 0; k < m.numel(); ++k)
            m[k] = double(k + 1);
        return m;
    }

    // Positions are zero-based. dims needs at least two entries, since the first two are read as
    // rows and columns. Deletion is not set here; a test sets is_delete on the result.
    static subscript_info descriptor(std::int32_t mode, dim_vec dims, std::vector<long> positions)
    {
        subscript_info info;
        info.mode = mode;
        // Rows and columns are read before dims is moved into the record, because the moved-from
        // vector no longer has dependable contents.
        info.rows = dims[0];
        info.cols = dims[1];
        info.dims = std::move(dims);
        info.positions.assign(positions.begin(), positions.end());
        return info;
    }

    // The message of the call, and whether the target kept its elements.
    std::string run(matrix<double>& a, const matrix<double>& b, const subscript_info& info)
    {
        const matrix<double> before(a);
        const bool existed = true;
        std::string what = "(no error)";
        try {
            assign(a, b, info, existed);
        } catch (const std::exception& e) {
            what = e.what();
            // Only a call that throws is held to the unchanged target. After a successful one the
            // caller checks the elements itself.
            EXPECT_EQ(a.dims(), before.dims());
            EXPECT_TRUE(std::equal(a.begin(), a.end(), before.begin()));
        }
        return what;
    }
};

const char* const misfit = "indexing: the subscript descriptor does not fit the array";
const char* const size_message = "无法执行赋值，因为左侧的索引与右侧的大小不兼容。";

TEST_F(IndexAssign, PositionsOutsideTheDescribedShapeAreRefused)
{
    matrix<double> a = counting({2, 2});
    // A 2-by-2 target has positions 0 to 3, so 4 is the first one past the end. Likewise its
    // columns and rows are 0 and 1, which puts column 2 and row 5 below outside.
    EXPECT_EQ(run(a, counting({1, 1}), descriptor(mode_linear, {2, 2}, {4})), misfit);
    EXPECT_EQ(run(a, counting({1, 2}), descriptor(mode_nd, {2, 2}, {0, -1})), misfit);
    EXPECT_EQ(run(a, counting({2, 1}), descriptor(mode_colon_cols, {2, 2}, {2})), misfit);
    EXPECT_EQ(run(a, counting({1, 2}), descriptor(mode_rows_colon, {2, 2}, {5})), misfit);
}

TEST_F(IndexAssign, DeletionNeedsAscendingPositionsThatAddUp)
{
    matrix<double> a = counting({1, 4});
    // For a deletion the positions name the elements to remove and dims the shape that is left.
    // Here the shape adds up, 4 - 2 = 2, and only the descending order 3, 1 is wrong.
    subscript_info info = descriptor(mode_nd, {1, 2}, {3, 1});
    info.is_delete = true;
    EXPECT_EQ(run(a, matrix<double>(0, 0), info), misfit);
    info.positions = {1, 3};
    // Now the order is right but the count is not: removing two of four elements cannot leave
    // three.
    info.dims = {1, 3};
    EXPECT_EQ(run(a, matrix<double>(0, 0), info), misfit);
    info.dims = {1, 2};
    EXPECT_EQ(run(a, matrix<double>(0, 0), info), "(no error)");
    // Zero-based positions 1 and 3 held 2 and 4, so 1 and 3 remain.
    EXPECT_EQ(std::vector<double>(a.begin(), a.end()), (std::vector<double>{1, 3}));
}

TEST_F(IndexAssign, ModesTheKernelDoesNotKnow)
{
    matrix<double> a = counting({1, 3});
    // Position 0 and the single value would fit the target, which leaves the mode as the reason
    // for the refusal.
    EXPECT_EQ(run(a, counting({1, 1}), descriptor(mode_numeric, {1, 3}, {0})), "无效的索引类型。");
    EXPECT_EQ(run(a, counting({1, 1}), descriptor(mode_none, {1, 3}, {0})), "无效的索引类型。");
    // Linear mode is known for assignment but not for deletion in this kernel. The shape adds up,
    // 3 - 1 = 2, so the mode decides.
    subscript_info info = descriptor(mode_linear, {1, 2}, {0});
    info.is_delete = true;
    EXPECT_EQ(run(a, matrix<double>(0, 0), info), "无效的索引类型。");
}

TEST_F(IndexAssign, RowAndColumnChecksCountTheElementsOfAnNdValue)
{
    matrix<double> a = counting({2, 3});
    // The value agrees with the target in its first two extents, 2 and 3, yet holds 12 elements
    // for 6 places. The next two calls do the same with 8 for 4 and 12 for 6.
    EXPECT_EQ(run(a, counting({2, 3, 2}), descriptor(mode_colon_colon, {2, 3}, {})), size_message);
    EXPECT_EQ(run(a, counting({2, 2, 2}), descriptor(mode_colon_cols, {2, 3}, {0, 1})), size_message);
    EXPECT_EQ(run(a, counting({2, 3, 2}), descriptor(mode_rows_colon, {2, 3}, {0, 1})), size_message);
    EXPECT_EQ(run(a, counting({2, 3}), descriptor(mode_colon_colon, {2, 3}, {})), "(no error)");
}

TEST(BinarySearchPosition, FindsKeysBetweenTheBounds)
{
    // The search covers the half-open range from the first bound up to but not including the
    // second, and returns an index into the whole array, or -1.
    auto find = binary_search_position;
    const long rows[] = {1, 3, 5, 7};
    EXPECT_EQ(find(rows, 0, 4, 5), 2);
    EXPECT_EQ(find(rows, 0, 4, 4), -1);
    EXPECT_EQ(find(rows, 0, 4, 1), 0);
    EXPECT_EQ(find(rows, 0, 4, 7), 3);
    // Key 3 is in the array, but at index 1, before the lower bound 2.
    EXPECT_EQ(find(rows, 2, 4, 3), -1);
    // Equal bounds make an empty range, so 5 is not found although it stands at index 2.
    EXPECT_EQ(find(rows, 2, 2, 5), -1);
}

} // namespace
