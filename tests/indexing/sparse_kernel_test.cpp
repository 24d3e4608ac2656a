// The sparse descriptor and read kernels called directly: every read mode
// against a plain element-by-element reference on random data (both paths of
// A(r,c)), the triplets of assignment analyses, and a 0-by-0 target that
// takes its extent across the named columns or rows from the value.
#include <gtest/gtest.h>

#include <omp.h>

#include <random>

#include "frame/team.hpp"
#include "indexing/messages.hpp"
#include "indexing/sparse_subscript_info.hpp"

using namespace zenvol;

namespace {

// Values are whole numbers from 1 to 100 and never zero, so in the dense references a zero always
// means that no entry is stored.
W sparse_random(long rows, long cols, double density, std::mt19937& gen)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<triplet<double>> t;
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r)
            if (u(gen) < density)
                t.push_back({r, c, 1 + std::floor(u(gen) * 100)});
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, rows, cols));
}

// Expands the compressed columns by hand, column after column, with element (r, c) at r + c *
// rows. The references therefore do not lean on the library's own conversion.
std::vector<double> dense_of(const zo_obj& s)
{
    const auto& m = s.get<sparse_matrix<double>>();
    std::vector<double> d(static_cast<std::size_t>(m.rows() * m.cols()), 0.0);
    for (long c = 0; c < m.cols(); ++c)
        for (long j = m.jc()[c]; j < m.jc()[c + 1]; ++j)
            d[static_cast<std::size_t>(m.ir()[j] + c * m.rows())] = m.pr()[j];
    return d;
}

// Fills column by column, so six numbers with rows = 3 give the columns 1 2 3 and 4 5 6. The count
// should be a multiple of rows.
W numbers(const std::vector<long>& v, long rows = 1)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{rows, static_cast<long>(v.size()) / rows});
    for (std::size_t k = 0; k < v.size(); ++k)
        (*m)[static_cast<long>(k)] = static_cast<double>(v[k]);
    return std::make_shared<zo_obj>(tc_double, m);
}

W colon() { return std::make_shared<zo_obj>(":", tc_char); }

// Runs the two stages in their required order: the analysis fills the descriptor, then the read
// kernel works from it. The last argument of the analysis is 1 here for a read and 0 in the
// assignment tests.
W read(Ins in)
{
    sparse_subscript_info info;
    analyze_sparse_subscripts(info, in, 1);
    zo_obj out;
    sparse_index_read(*in[0], out, info);
    return std::make_shared<zo_obj>(out);
}

std::vector<long> random_indices(long n, long bound, std::mt19937& gen)
{
    std::uniform_int_distribution<long> pick(1, bound);
    std::vector<long> v(static_cast<std::size_t>(n));
    for (long& x : v)
        x = pick(gen);
    return v;
}

TEST(SparseRead, BlockMatchesPlainReferenceOnBothPaths)
{
    std::mt19937 gen(7);
    // Dense columns are searched per row position, sparse ones per entry.
    for (double density : {0.08, 0.005})
    for (long nr : {1L, 50L, 128L, 129L, 400L}) {
        // With 300 rows the two densities give about 24 and about 1.5 entries per column.
        W a = sparse_random(300, 60, density, gen);
        const std::vector<double> dense = dense_of(*a);
        const std::vector<long> r = random_indices(nr, 300, gen), c = random_indices(25, 60, gen);
        W b = read({a, numbers(r), numbers(c)});
        // Checked fatally first, since the loops below index the result as nr-by-25.
        ASSERT_EQ(b->base()->dims(), (dim_vec{nr, 25}));
        const std::vector<double> got = dense_of(*b);
        // The reference turns the one-based subscripts into a column-major offset: row 3, column 2
        // is read at 2 + 1 * 300 = 302.
        for (long j = 0; j < 25; ++j)
            for (long i = 0; i < nr; ++i)
                ASSERT_EQ(got[static_cast<std::size_t>(i + j * nr)],
                          dense[static_cast<std::size_t>(r[i] - 1 + (c[j] - 1) * 300)])
                    << "nr " << nr << " at " << i << "," << j;
    }
}

TEST(SparseRead, LinesAndPositionsMatchPlainReference)
{
    std::mt19937 gen(11);
    W a = sparse_random(40, 30, 0.1, gen);
    const std::vector<double> dense = dense_of(*a);
    // Asking for 57 out of 40 rows and 33 out of 30 columns forces repeats in both lists.
    const std::vector<long> r = random_indices(57, 40, gen), c = random_indices(33, 30, gen);
    const std::vector<double> rows = dense_of(*read({a, numbers(r), colon()}));
    for (long j = 0; j < 30; ++j)
        for (long i = 0; i < 57; ++i)
            ASSERT_EQ(rows[static_cast<std::size_t>(i + j * 57)], dense[static_cast<std::size_t>(r[i] - 1 + j * 40)]);
    const W picked = read({a, colon(), numbers(c)});
    // Laid out unwritten and filled: every column start and end written, compressed.
    const auto& pm = picked->get<sparse_matrix<double>>();
    ASSERT_EQ(pm.jc()[0], 0);
    // Ends that meet the next start leave no gaps, and the size check after the loop rules out
    // spare slots at the end.
    for (long j = 0; j < 33; ++j)
        ASSERT_EQ(pm.jce()[j], pm.jc()[j + 1]) << "column " << j;
    ASSERT_EQ(pm.size(), pm.nnz());
    const std::vector<double> cols = dense_of(*picked);
    for (long j = 0; j < 33; ++j)
        for (long i = 0; i < 40; ++i)
            ASSERT_EQ(cols[static_cast<std::size_t>(i + j * 40)], dense[static_cast<std::size_t>(i + (c[j] - 1) * 40)]);
    const std::vector<long> p = random_indices(300, 1200, gen);
    // The result takes the shape of the subscript array: 300 positions laid out 3-by-100 give a
    // 3-by-100 result, so one linear index k serves both sides below.
    W linear = read({a, numbers(p, 3)});
    ASSERT_EQ(linear->base()->dims(), (dim_vec{3, 100}));
    const std::vector<double> got = dense_of(*linear);
    for (std::size_t k = 0; k < p.size(); ++k)
        ASSERT_EQ(got[k], dense[static_cast<std::size_t>(p[k] - 1)]);
}

// A(:,c) by one thread and by a team of four on free cores, on both sides of
// the column counts where the pieces and the team change: each selected
// column's entries in order, the result compressed.
TEST(SparseRead, ColumnsByOneThreadAndByATeamMatchThePlainCopy)
{
    std::mt19937 gen(13);
    W a = sparse_random(20, 3000, 0.12, gen);
    const auto& am = a->get<sparse_matrix<double>>();
    // The counts start at zero columns, and those above 3000 necessarily select some columns more
    // than once.
    for (long n : {0L, 1L, 4095L, 4096L, 4097L, 16383L, 16384L, 16385L, 50001L}) {
        const std::vector<long> c = random_indices(n, 3000, gen);
        for (int threads : {1, 4}) {
            // The thread settings outlast this block, so they are saved and put back for later
            // reads and tests. That happens before the assertions, because a failing one leaves
            // the test at once.
            const int saved = omp_get_max_threads();
            omp_set_num_threads(threads);
            frame::pin_free_cores(threads);
            const W b = read({a, colon(), numbers(c)});
            frame::pin_free_cores(0);
            omp_set_num_threads(saved);
            const auto& m = b->get<sparse_matrix<double>>();
            ASSERT_EQ(m.dims(), (dim_vec{20, n}));
            ASSERT_EQ(m.jc()[0], 0);
            for (long k = 0; k < n; ++k) {
                // p is the zero-based source column, s the slot where its entries begin and len
                // how many it has. The copy must have the same length and the same entries at
                // equal offsets.
                const long p = c[static_cast<std::size_t>(k)] - 1, s = am.jc()[p], len = am.jc()[p + 1] - s;
                ASSERT_EQ(m.jce()[k], m.jc()[k + 1]) << n << " column " << k;
                ASSERT_EQ(m.jc()[k + 1] - m.jc()[k], len) << n << " column " << k << " threads " << threads;
                for (long j = 0; j < len; ++j) {
                    ASSERT_EQ(m.ir()[m.jc()[k] + j], am.ir()[s + j]);
                    ASSERT_EQ(m.pr()[m.jc()[k] + j], am.pr()[s + j]);
                }
            }
            ASSERT_EQ(m.size(), m.nnz());
        }
    }
}

TEST(SparseRead, ModeOutsideTheKnownOnesIsRefused)
{
    // The descriptor below stays as constructed, without an analysis, so its mode is none that the
    // read kernel knows.
    W a = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(2, 2, 0));
    sparse_subscript_info info;
    zo_obj out;
    try {
        sparse_index_read(*a, out, info);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // Compares the text, not the pointers that what() and the literal yield.
        EXPECT_STREQ(e.what(), "无效的索引类型。");
    }
}

// Plain vectors of row, column and position let a whole list be compared with a literal, order
// included.
std::vector<std::vector<long>> triplets_of(const sparse_subscript_info& info)
{
    std::vector<std::vector<long>> t;
    for (const index_triplet& x : info.triplets)
        t.push_back({x.row, x.col, x.pos});
    return t;
}

TEST(SparseDescriptor, AssignmentsSortStablyAndGrow)
{
    W a = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(3, 2, 0));
    sparse_subscript_info cols;
    // Records are ordered by target column. Subscripts 4 and 2 become column 1, fed by the value's
    // column 1, and then column 3, fed by its column 0; the row is -1 because whole columns are
    // copied.
    analyze_sparse_subscripts(cols, {a, colon(), numbers({4, 2}), numbers({1, 2, 3, 4, 5, 6}, 3)}, 0);
    EXPECT_EQ(cols.mode, mode_colon_cols);
    EXPECT_EQ(triplets_of(cols), (std::vector<std::vector<long>>{{-1, 1, 1}, {-1, 0, 3}}));
    // Naming column 4 widens the described shape from 2 to 4 columns.
    EXPECT_EQ(cols.cols, 4);

    W row = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(1, 5, 0));
    sparse_subscript_info twice;
    analyze_sparse_subscripts(twice, {row, numbers({2, 2}), numbers({5, 6})}, 0);
    // Both records for position 1 are kept in the order of the value, 5 before 6, which is what
    // the stable sort has to preserve.
    EXPECT_EQ(triplets_of(twice), (std::vector<std::vector<long>>{{0, 0, 1}, {0, 1, 1}}));

    sparse_subscript_info relabel;
    // A 3-by-1 value goes into a 1-by-3 block, so the records walk down the value's rows. The
    // targets are row 1 of three columns in a 3-row matrix: 1, 1 + 3 = 4 and 1 + 6 = 7.
    analyze_sparse_subscripts(relabel, {a, numbers({2}), numbers({1, 2, 3}), numbers({7, 8, 9}, 3)}, 0);
    EXPECT_EQ(triplets_of(relabel), (std::vector<std::vector<long>>{{0, 0, 1}, {1, 0, 4}, {2, 0, 7}}));
    EXPECT_EQ(relabel.cols, 3);

    sparse_subscript_info ambiguous;
    // A 3-by-2 matrix has six elements, and a single subscript 7 does not say which way to grow.
    // The 3-by-1 column below can only get longer, so there it becomes 7-by-1.
    EXPECT_THROW(analyze_sparse_subscripts(ambiguous, {a, numbers({7}), numbers({1})}, 0), std::invalid_argument);
    W column = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(3, 1, 0));
    sparse_subscript_info longer;
    analyze_sparse_subscripts(longer, {column, numbers({7}), numbers({1})}, 0);
    EXPECT_EQ(std::make_pair(longer.rows, longer.cols), std::make_pair(7L, 1L));
}

TEST(SparseDescriptor, DeletingNothingLaysAMatrixOutAsOneRow)
{
    W a = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(2, 3, 0));
    W nothing = std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0));
    sparse_subscript_info info;
    analyze_sparse_subscripts(info, {a, numbers({}), nothing}, 0);
    EXPECT_TRUE(info.is_delete);
    EXPECT_EQ(info.mode, mode_linear);
    // Even with no position to remove, the 2-by-3 shape turns into a single row of its six
    // elements.
    EXPECT_EQ(std::make_pair(info.rows, info.cols), std::make_pair(1L, 6L));
    sparse_subscript_info some;
    analyze_sparse_subscripts(some, {a, numbers({2, 5, 2}), nothing}, 0);
    // Subscripts 2, 5, 2 become the ascending positions 1 and 4 with the repeat dropped, and 6 - 2
    // leaves four columns. No value is read, so row and column are -1.
    EXPECT_EQ(triplets_of(some), (std::vector<std::vector<long>>{{-1, -1, 1}, {-1, -1, 4}}));
    EXPECT_EQ(std::make_pair(some.rows, some.cols), std::make_pair(1L, 4L));
}

// Several named columns of a 0-by-0 target take the value's rows: [5 6]
// fills two columns of one row, as it does in a dense [].
TEST(SparseDescriptor, EmptyTargetTakesTheExtentAcrossTheNamedLines)
{
    W a = std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(0, 0, 0));
    sparse_subscript_info several;
    analyze_sparse_subscripts(several, {a, colon(), numbers({1, 2}), numbers({5, 6})}, 0);
    EXPECT_EQ(std::make_pair(several.rows, several.cols), std::make_pair(1L, 2L));
    sparse_subscript_info one;
    // A single named column takes the value's element count instead: a row of three gives three
    // rows. There are two columns because column 2 is the one named.
    analyze_sparse_subscripts(one, {a, colon(), numbers({2}), numbers({1, 2, 3})}, 0);
    EXPECT_EQ(std::make_pair(one.rows, one.cols), std::make_pair(3L, 2L));
    sparse_subscript_info rows;
    // The same rule turned round: two named rows take the one column of the 2-by-1 value, while a
    // single named row, below, takes the count of three as its columns.
    analyze_sparse_subscripts(rows, {a, numbers({1, 2}), colon(), numbers({5, 6}, 2)}, 0);
    EXPECT_EQ(std::make_pair(rows.rows, rows.cols), std::make_pair(2L, 1L));
    sparse_subscript_info one_row;
    analyze_sparse_subscripts(one_row, {a, numbers({1}), colon(), numbers({5, 6, 7}, 3)}, 0);
    EXPECT_EQ(std::make_pair(one_row.rows, one_row.cols), std::make_pair(1L, 3L));
}

TEST(SparseDescriptor, ValuesAreMadeTwoDimensional)
{
    // Elements count from 0 in storage order, so each value equals its own linear index and any
    // reordering would show.
    auto value = [](const dim_vec& d) {
        auto m = std::make_shared<matrix<double>>(d);
        for (long k = 0; k < m->numel(); ++k)
            (*m)[k] = double(k);
        return std::make_shared<zo_obj>(tc_double, m);
    };
    // A null result means that the value is two-dimensional already and no new object was made.
    EXPECT_EQ(reshape_rhs_2d(*value({2, 3})), nullptr);
    EXPECT_EQ(reshape_rhs_2d(*value({1, 1, 4}))->base()->dims(), (dim_vec{1, 4}));
    EXPECT_EQ(reshape_rhs_2d(*value({3, 1, 2}))->base()->dims(), (dim_vec{3, 2}));
    // The leading extent of 1 is dropped, and element 5 still holds 5, so the storage order is
    // unchanged.
    W flat = reshape_rhs_2d(*value({1, 3, 2}));
    EXPECT_EQ(flat->base()->dims(), (dim_vec{3, 2}));
    EXPECT_EQ(flat->get<matrix<double>>()[5], 5.0);
    // An empty value comes out as 1-by-0 whatever its other extents were, here 2 and 3.
    EXPECT_EQ(reshape_rhs_2d(*value({2, 0, 3}))->base()->dims(), (dim_vec{1, 0}));
    // With three extents above 1, none can be dropped to leave a matrix.
    EXPECT_THROW(reshape_rhs_2d(*value({2, 3, 4})), std::invalid_argument);
}

} // namespace
