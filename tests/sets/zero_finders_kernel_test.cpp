// The zero finders on small hand-made sparse matrices of every class.
#include <gtest/gtest.h>

#include <cmath>

#include "sets/sets.hpp"

using namespace zenvol;

namespace {

// Builds small sparse matrices and checks the index of their first and last zero. stored lays out
// the given triplets with explicit zeros kept, and the tests pass the result to the finder for its
// element class. The expected index is zero-based and runs down the columns, col * rows + row,
// with -1 when there is no zero. Unstored places, stored zeros of either sign and stored false
// count as zeros; NaN does not.
template <class T> sparse_matrix<T> stored(long r, long c, std::vector<triplet<T>> t)
{
    // Built column by column so that stored zeros stay (the triplet form drops them).
    sparse_matrix<T> m(r, c, long(t.size()));
    // k only moves forward, so entries must be in column and then row order for the row indices to
    // ascend within each column.
    std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return a.col != b.col ? a.col < b.col : a.row < b.row; });
    long k = 0;
    for (long col = 0; col < c; ++col) {
        m.jc()[col] = k;
        for (const auto& e : t)
            if (e.col == col) {
                m.ir()[k] = e.row;
                m.pr()[k++] = e.value;
            }
        // A column ends where the next one starts, so one with no entry has equal start and end.
        // Three columns with 3, 2 and 3 entries start at 0, 3 and 5, and jc()[c] gets 8.
        m.jce()[col] = k;
    }
    m.jc()[c] = k;
    return m;
}

TEST(ZeroFinders, NoRowsOrNoColumns)
{
    EXPECT_EQ(sparse_first_zero_index_double(sparse_matrix<double>(0, 3, 0)), -1);
    EXPECT_EQ(sparse_last_zero_index_double(sparse_matrix<double>(0, 3, 0)), -1);
    EXPECT_EQ(sparse_first_zero_index_logical(sparse_matrix<logical>(3, 0, 0)), -1);
    EXPECT_EQ(sparse_last_zero_index_complex(sparse_matrix<complex_double>(3, 0, 0)), -1);
}

TEST(ZeroFinders, ImplicitZeros)
{
    const sparse_matrix<double> none(3, 2, 0);
    EXPECT_EQ(sparse_first_zero_index_double(none), 0);
    EXPECT_EQ(sparse_last_zero_index_double(none), 5);
    // Everything stored but row 2 of column 1.
    std::vector<triplet<double>> t;
    for (long c = 0; c < 3; ++c)
        for (long r = 0; r < 3; ++r)
            if (!(r == 2 && c == 1))
                t.push_back({r, c, 1.0 + double(r)});
    const auto hole = stored<double>(3, 3, t);
    // Column 1, row 2 gives 1 * 3 + 2 = 5, the only zero and so both first and last.
    EXPECT_EQ(sparse_first_zero_index_double(hole), 5);
    EXPECT_EQ(sparse_last_zero_index_double(hole), 5);
    // All stored and nonzero.
    const auto full = stored<single>(2, 2, {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, NAN}});
    EXPECT_EQ(sparse_first_zero_index_single(full), -1);
    EXPECT_EQ(sparse_last_zero_index_single(full), -1);
    // Unstored rows at the top and at the bottom of a column.
    const auto mid = stored<double>(4, 1, {{1, 0, 7}, {2, 0, 8}});
    EXPECT_EQ(sparse_first_zero_index_double(mid), 0);
    EXPECT_EQ(sparse_last_zero_index_double(mid), 3);
}

TEST(ZeroFinders, StoredZerosAgainstImplicitOnes)
{
    // A full first column 4, 0, 7 and an empty second column.
    const auto a = stored<double>(3, 2, {{0, 0, 4}, {1, 0, 0}, {2, 0, 7}});
    EXPECT_EQ(sparse_first_zero_index_double(a), 1);
    // The empty second column covers indices 3 to 5, so the last zero is unstored while the first,
    // at 1, is stored.
    EXPECT_EQ(sparse_last_zero_index_double(a), 5);
    const auto neg = stored<double>(2, 1, {{0, 0, 1}, {1, 0, -0.0}});
    EXPECT_EQ(sparse_first_zero_index_double(neg), 1);
    EXPECT_EQ(sparse_last_zero_index_double(neg), 1);
    const auto nan = stored<double>(1, 2, {{0, 0, NAN}, {0, 1, 3}});
    EXPECT_EQ(sparse_first_zero_index_double(nan), -1);
    // Stored zero after the last implicit one.
    const auto late = stored<single>(2, 2, {{0, 0, 1}, {0, 1, 2}, {1, 1, 0}});
    EXPECT_EQ(sparse_first_zero_index_single(late), 1);
    EXPECT_EQ(sparse_last_zero_index_single(late), 3);
}

TEST(ZeroFinders, ComplexAndLogical)
{
    const auto z = stored<complex_double>(1, 3, {{0, 0, {0, 1e-300}}, {0, 1, {0, 0}}, {0, 2, {NAN, 0}}});
    // A complex value is zero only when both parts are: 1e-300 and NaN each rule their element
    // out.
    EXPECT_EQ(sparse_first_zero_index_complex(z), 1);
    EXPECT_EQ(sparse_last_zero_index_complex(z), 1);
    const auto zs = stored<complex_single>(1, 2, {{0, 0, {1, 0}}, {0, 1, {0, -0.0f}}});
    EXPECT_EQ(sparse_first_zero_index_complex_single(zs), 1);
    EXPECT_EQ(sparse_last_zero_index_complex_single(zs), 1);
    const auto b = stored<logical>(1, 3, {{0, 0, true}, {0, 1, false}, {0, 2, true}});
    EXPECT_EQ(sparse_first_zero_index_logical(b), 1);
    EXPECT_EQ(sparse_last_zero_index_logical(b), 1);
    const auto t = stored<logical>(2, 1, {{0, 0, true}, {1, 0, true}});
    EXPECT_EQ(sparse_first_zero_index_logical(t), -1);
    EXPECT_EQ(sparse_last_zero_index_logical(t), -1);
}

} // namespace
