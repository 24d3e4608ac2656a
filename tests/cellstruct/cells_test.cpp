// mat2cell, cell2mat and celldisp: slot replacement, direct calls, sparse
// blocks against a plain scan, and console text.
#include <gtest/gtest.h>

#include <random>

#include "library.hpp"
#include "session.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

// Members are initialised in the order of declaration, so `lib` has to stay first: the lookups
// below find the builtins only once the library has registered them.
class Cells : public ::testing::Test {
protected:
    zv::library lib;
    builtin_fn mat2cell = lookup_builtin_function("mat2cell");
    builtin_fn cell2mat = lookup_builtin_function("cell2mat");
    builtin_fn celldisp = lookup_builtin_function("celldisp");
};

TEST_F(Cells, Mat2cellReplacesTheSlotPointerOfDenseResults)
{
    W placeholder = zo_obj::make_void(1);
    Outs out{placeholder};
    // Only row sizes are given, so the columns stay together: sizes 1 and 1 cut the 2x2 matrix
    // into two 1x2 blocks, held in a 2x1 cell.
    Ins in{array<double>({2, 2}, {1, 2, 3, 4}), array<double>({1, 2}, {1, 1})};
    mat2cell(in, out);
    // The caller must read the result through out[0]. The old placeholder object is dropped from
    // the slot and stays void, so a pointer saved before the call doesn't see the cell.
    ASSERT_NE(out[0].get(), placeholder.get());
    EXPECT_EQ(placeholder->type, tc_void);
    ASSERT_EQ(out[0]->type, tc_cell);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 1}));
}

TEST_F(Cells, Mat2cellWritesSparseResultsIntoTheSlotValue)
{
    // Unlike the dense case, the slot's object itself receives the cell, so a pointer taken before
    // the call sees the result.
    W slot = std::make_shared<zo_obj>();
    Outs out{slot};
    Ins in{sparse<double>(2, 2, {{0, 0, 1.0}}), num(2), num(2)};
    mat2cell(in, out);
    EXPECT_EQ(out[0].get(), slot.get());
    ASSERT_EQ(slot->type, tc_cell);
    EXPECT_EQ(slot->get<cell_array>()[0]->type, tc_sparse_double);
}

TEST_F(Cells, Mat2cellBlocksShareTheValuesOfCellsAndFields)
{
    W a = cell({num(1), num(2)});
    Outs r = zv::call("mat2cell", {a, num(1), array<double>({1, 2}, {1, 1})});
    const auto& source = a->get<cell_array>();
    const W& block = r[0]->get<cell_array>()[1];
    const W& element = block->get<cell_array>()[0];
    // The block holds a new element object, but its payload is the source's. Cutting a cell copies
    // no values, and whoever changes one in place has to detach the payload first.
    EXPECT_NE(element.get(), source[1].get());
    EXPECT_EQ(element->payload.get(), source[1]->payload.get());
}

// The plain scan: every stored entry of the block's columns tested against
// the block's row window.
template <class T>
sparse_matrix<T> plain_block(const sparse_matrix<T>& s, long r0, long nr, long c0, long nc)
{
    // jc()[c] to jc()[c + 1] is the half-open range of column c's entries. Kept entries are
    // renumbered from the block's corner: with r0 = 2 and nr = 3, rows 2 to 4 pass and row 4
    // becomes 2. A block with no rows or no columns collects nothing.
    std::vector<triplet<T>> t;
    for (long k = 0; k < nc; ++k)
        for (long p = s.jc()[c0 + k]; p < s.jc()[c0 + k + 1]; ++p)
            if (s.ir()[p] >= r0 && s.ir()[p] < r0 + nr)
                t.push_back({s.ir()[p] - r0, k, s.pr()[p]});
    return sparse_matrix<T>(t, nr, nc);
}

// Splits `total` into random sizes of 0 to 4 that add up to it exactly. The minimum trims the last
// step: for a total of 5, draws of 3, 0 and 4 give 3, 0, 2 and then the closing 0.
std::vector<double> random_sizes(std::mt19937& gen, long total)
{
    std::vector<double> sizes;
    std::uniform_int_distribution<long> step(0, 4);
    while (total > 0) {
        const long s = std::min(total, step(gen));
        sizes.push_back(static_cast<double>(s));
        total -= s;
    }
    // The closing zero makes sure that every partition has at least one empty block, whatever was
    // drawn.
    sizes.push_back(0);
    return sizes;
}

TEST_F(Cells, Mat2cellSparseBlocksMatchThePlainScan)
{
    // The fixed seed gives the same matrices in each run, so a failing round can be repeated.
    std::mt19937 gen(13);
    for (int round = 0; round < 20; ++round) {
        const long rows = 1 + static_cast<long>(gen() % 30);
        const long cols = 1 + static_cast<long>(gen() % 30);
        std::vector<triplet<double>> t;
        // About a quarter of the positions are drawn, and one may be drawn twice. That doesn't
        // disturb the comparison, as the plain scan reads the finished matrix and not this list.
        // The values run from 1 to 9, so no zero is put in.
        for (long k = 0; k < rows * cols / 4; ++k)
            t.push_back({static_cast<long>(gen() % rows), static_cast<long>(gen() % cols), 1.0 + static_cast<double>(gen() % 9)});
        W a = sparse<double>(rows, cols, t);
        const std::vector<double> r = random_sizes(gen, rows);
        const std::vector<double> c = random_sizes(gen, cols);
        // Row sizes go in as a row vector and column sizes as a column vector, so both
        // orientations of a size vector are exercised.
        Outs out = zv::call("mat2cell", {a, array<double>({1, static_cast<long>(r.size())}, r),
                                          array<double>({static_cast<long>(c.size()), 1}, c)});
        const auto& cells = out[0]->get<cell_array>();
        const auto& s = a->get<sparse_matrix<double>>();
        ASSERT_EQ(cells.dims(), (dim_vec{static_cast<long>(r.size()), static_cast<long>(c.size())}));
        long c0 = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Block rows restart at the top for each block column, while c0 moves on only after a
            // whole column of blocks.
            long r0 = 0;
            for (std::size_t j = 0; j < r.size(); ++j) {
                const auto nr = static_cast<long>(r[j]);
                const auto nc = static_cast<long>(c[i]);
                // Cells are numbered down the columns, so block row j of block column i sits at j
                // + r.size() * i.
                const auto& got = cells[static_cast<long>(j + r.size() * i)]->get<sparse_matrix<double>>();
                const sparse_matrix<double> want = plain_block(s, r0, nr, c0, nc);
                ASSERT_EQ(got.dims(), want.dims());
                // Dimensions and entry counts are asserted, not just expected, because the loops
                // below index `got` by the bounds of `want`.
                ASSERT_EQ(got.nnz(), want.nnz());
                // The column pointers number one more than the columns, hence k <= nc; for a block
                // without columns the single pointer is still compared.
                for (long k = 0; k <= nc; ++k)
                    EXPECT_EQ(got.jc()[k], want.jc()[k]);
                for (long p = 0; p < want.nnz(); ++p) {
                    EXPECT_EQ(got.ir()[p], want.ir()[p]);
                    EXPECT_EQ(got.pr()[p], want.pr()[p]);
                }
                r0 += nr;
            }
            c0 += static_cast<long>(c[i]);
        }
    }
}

TEST_F(Cells, Cell2matCalledDirectlyFillsAFreshSlot)
{
    // Two scalars stacked in a 2x1 cell join downwards, so the second one is element 1 of a 2x1
    // result.
    W c = std::make_shared<zo_obj>(tc_cell, new cell_array(2, 1));
    c->get<cell_array>()[0] = num(1);
    c->get<cell_array>()[1] = num(2);
    Ins in{c};
    Outs out{std::make_shared<zo_obj>()};
    cell2mat(in, out);
    ASSERT_EQ(out[0]->type, tc_double);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 1}));
    EXPECT_EQ(out[0]->get<matrix<double>>()[1], 2.0);
}

TEST_F(Cells, Cell2matLeavesTheSlotAloneWhenALateGroupFails)
{
    // The first row joins; in the second, [3; 4] and 5 differ in their row counts.
    W c = std::make_shared<zo_obj>(tc_cell, new cell_array(2, 2));
    // Linear indices run down the columns: e[0] and e[2] form the first row, e[1] and e[3] the
    // second.
    auto& e = c->get<cell_array>();
    e[0] = array<double>({1, 1}, {1});
    e[2] = array<double>({1, 1}, {2});
    e[1] = array<double>({2, 1}, {3, 4});
    e[3] = array<double>({1, 1}, {5});
    // The 7 is a marker. The first row joins without error, so the checks after the throw show
    // that no partial result reaches the slot.
    W slot = std::make_shared<zo_obj>(7.0);
    Ins in{c};
    Outs out{slot};
    EXPECT_THROW(cell2mat(in, out), std::invalid_argument);
    EXPECT_EQ(out[0].get(), slot.get());
    EXPECT_EQ(slot->get<matrix<double>>()[0], 7.0);
}

// What celldisp prints for the value of the expression, and the slot after the call.
std::string shown(builtin_fn celldisp, const std::string& expression, const char* name = nullptr)
{
    // The expression is evaluated by a session, so tests can write cells as source text; celldisp
    // itself is then called directly on the value.
    zv::session s;
    s.run("c = " + expression + ";");
    Ins in{s.get("c")};
    // Without a name celldisp gets one input only, and its labels start at the index, as in "{1,1}
    // =".
    if (name)
        in.push_back(text(name));
    W slot = zo_obj::make_void(1);
    Outs out{slot};
    // The capture has to exist before celldisp runs, and its text is copied out before it goes
    // away.
    console_capture capture;
    celldisp(in, out);
    EXPECT_EQ(out[0].get(), slot.get());
    EXPECT_TRUE(slot->is_void());
    return capture.out;
}

TEST_F(Cells, CelldispLabelsEveryElementInColumnMajorOrder)
{
    // The nested cell {2} has no line of its own: its index is put in front of its elements'
    // indices, giving C{2,1}{1,1}. It comes before 'ab' because row 2 of column 1 precedes column
    // 2.
    EXPECT_EQ(shown(celldisp, "{1, 'ab'; {2}, []}", "C"), "C{1,1} =\n    1\n"
                                                          "C{2,1}{1,1} =\n    2\n"
                                                          "C{1,2} =\n    ab\n"
                                                          "C{2,2} =\n    [0x0 double]\n");
    EXPECT_EQ(shown(celldisp, "{1, 'ab'; {2}, []}"), "{1,1} =\n    1\n"
                                                     "{2,1}{1,1} =\n    2\n"
                                                     "{1,2} =\n    ab\n"
                                                     "{2,2} =\n    [0x0 double]\n");
}

TEST_F(Cells, CelldispShowsNestedCellsAndSkipsEmptyOnes)
{
    EXPECT_EQ(shown(celldisp, "{{{[1 2; 3 4]}}}", "X"), "X{1,1}{1,1}{1,1} =\n    1  2\n    3  4\n");
    EXPECT_EQ(shown(celldisp, "{}"), "");
    EXPECT_EQ(shown(celldisp, "cell(0, 3)"), "");
    // Empty cells at positions 1 and 3 print nothing but still use up their index, so the labels
    // go from N{1,2} to N{1,4}.
    EXPECT_EQ(shown(celldisp, "{{}, \"s\", {cell(2, 0)}, int8(-3)}", "N"), "N{1,2} =\n    \"s\"\n"
                                                                             "N{1,4} =\n    -3\n");
    EXPECT_EQ(shown(celldisp, "{struct('a', 1), true}", "S"), "S{1,1} =\n    [1x1 struct]\n"
                                                              "S{1,2} =\n    1\n");
}

TEST_F(Cells, CelldispFoldsTrailingDimensionsIntoColumns)
{
    // The element at (1,1,2) of the 1x2x2 cell is labelled {1,3}: its column is 1 + (2 - 1) * 2.
    EXPECT_EQ(shown(celldisp, "reshape({1, 2, 3, 4}, [1 2 2])", "P"), "P{1,1} =\n    1\n"
                                                                      "P{1,2} =\n    2\n"
                                                                      "P{1,3} =\n    3\n"
                                                                      "P{1,4} =\n    4\n");
}

// A cell nested far deeper than a call stack could follow.
TEST_F(Cells, CelldispWalksDeepNestingWithoutRecursion)
{
    W c = num(5);
    const long depth = 200000;
    // Each pass wraps the previous value in a new 1x1 cell, so the 5 ends up under 200000 levels.
    for (long k = 0; k < depth; ++k) {
        auto* a = new cell_array(1, 1);
        (*a)[0] = c;
        c = std::make_shared<zo_obj>(tc_cell, a);
    }
    Ins in{c};
    Outs out{zo_obj::make_void(1)};
    console_capture capture;
    celldisp(in, out);
    // Each level adds the five characters of "{1,1}". The remaining 9 are " =" with its line break
    // (3) and the value's line of four spaces, "5" and a line break (6).
    ASSERT_EQ(capture.out.size(), static_cast<std::size_t>(5 * depth + 9));
    EXPECT_EQ(capture.out.substr(0, 10), "{1,1}{1,1}");
    // The last 14 characters are one index (5) and that fixed ending (9), so the value is printed
    // once, after the full path.
    EXPECT_EQ(capture.out.substr(capture.out.size() - 14), "{1,1} =\n    5\n");
}

} // namespace
