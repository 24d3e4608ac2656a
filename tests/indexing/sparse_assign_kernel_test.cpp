// Indexed assignment into sparse arrays: every mode against the dense
// assignment of the same statement on full(A) (random data with repeats,
// zeros and NaN, dense and sparse values), the payload object kept, refused
// calls leaving A as it was, and descriptors that do not fit A refused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "indexing/indexing.hpp"
#include "indexing/sparse_assign.hpp"

using namespace zenvol;

namespace {

// Triplets are zero-based row, column and value. The type code has to agree with the payload's
// element type, because the tests read the payload back as sparse_matrix<double>.
W sparse_value(const std::vector<triplet<double>>& t, long rows, long cols)
{
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, rows, cols));
}

// Random values: about a third zeros, some NaN, the rest small integers.
double random_value(std::mt19937& gen)
{
    std::uniform_int_distribution<int> pick(0, 11);
    const int k = pick(gen);
    // Of the twelve equally likely picks, 0 to 3 give zero, 4 gives NaN, and 5 to 11 stand for
    // themselves.
    return k < 4 ? 0.0 : k == 4 ? std::nan("") : static_cast<double>(k);
}

// Each cell gets its own draw against density, column by column, so the triplets come out in
// column order without duplicates. A chosen cell can still be given the value zero by
// random_value.
W random_sparse(long rows, long cols, double density, std::mt19937& gen)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<triplet<double>> t;
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r)
            if (u(gen) < density)
                t.push_back({r, c, random_value(gen)});
    return sparse_value(t, rows, cols);
}

W random_dense(long rows, long cols, std::mt19937& gen)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{rows, cols});
    for (long k = 0; k < rows * cols; ++k)
        (*m)[k] = random_value(gen);
    return std::make_shared<zo_obj>(tc_double, m);
}

// Makes a 1-by-n row, used both for subscripts, which are one-based, and for values.
W numbers(const std::vector<long>& v)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{1, static_cast<long>(v.size())});
    for (std::size_t k = 0; k < v.size(); ++k)
        (*m)[static_cast<long>(k)] = static_cast<double>(v[k]);
    return std::make_shared<zo_obj>(tc_double, m);
}

// The 0-by-0 double is the [] of a deletion statement.
W deletion() { return std::make_shared<zo_obj>(tc_double, std::make_shared<matrix<double>>(dim_vec{0, 0})); }

W colon() { return std::make_shared<zo_obj>(":", tc_char); }

// Both ends of the range can be drawn, and an index can come up more than once. The bound must be
// at least 1.
std::vector<long> random_indices(long n, long bound, std::mt19937& gen)
{
    std::uniform_int_distribution<long> pick(1, bound);
    std::vector<long> v(static_cast<std::size_t>(n));
    for (long& x : v)
        x = pick(gen);
    return v;
}

// Expands into a new matrix, so the dense statement can run on its own copy without touching the
// sparse array.
W full_of(const zo_obj& s)
{
    return std::make_shared<zo_obj>(tc_double,
                                    std::make_shared<matrix<double>>(s.get<sparse_matrix<double>>().to_full()));
}

// A(s...) = B through block, in place on A.
void assign(W a, const std::vector<W>& subs, W b)
{
    // The order is target, subscripts, value. The target handle is copied but points to the same
    // object, so the caller sees the assignment through its own handle.
    Ins in{a};
    in.insert(in.end(), subs.begin(), subs.end());
    in.push_back(b);
    Outs out;
    builtin_block(in, out);
}

// Compressed: rows strictly ascending in each column, no stored zero, the
// stored count the length of the arrays.
void expect_compressed(const sparse_matrix<double>& m)
{
    // A fatal assertion returns from the function it stands in, which therefore has to return
    // void, as the helpers here do.
    ASSERT_EQ(m.size(), m.nnz());
    ASSERT_EQ(m.jc()[0], 0);
    for (long c = 0; c < m.cols(); ++c) {
        // Each column ends where the next begins, so no unused slots lie between columns.
        ASSERT_EQ(m.jce()[c], m.jc()[c + 1]);
        for (long k = m.jc()[c]; k < m.jc()[c + 1]; ++k) {
            // A stored NaN passes, since NaN compares unequal to zero.
            ASSERT_NE(m.pr()[k], 0.0);
            ASSERT_TRUE(m.ir()[k] >= 0 && m.ir()[k] < m.rows());
            // The first entry of a column has no predecessor to compare with; the slot before it
            // belongs to an earlier column, whose row may be larger.
            if (k > m.jc()[c]) {
                ASSERT_LT(m.ir()[k - 1], m.ir()[k]);
            }
        }
    }
}

// The statement on the sparse A and on full(A) (with full(B)) gives the same elements.
void expect_as_dense(W a, const std::vector<W>& subs, W b, const std::string& what)
{
    // Both dense copies have to be made before the sparse statement runs, because that one changes
    // a in place.
    W dense = full_of(*a);
    W dense_b = is_sparse_code(b->type) ? full_of(*b) : b;
    assign(a, subs, b);
    assign(dense, subs, dense_b);
    const auto& got = a->get<sparse_matrix<double>>();
    expect_compressed(got);
    const auto& want = dense->get<matrix<double>>();
    // Matching shapes are needed before the loop, which uses one linear index for both matrices.
    ASSERT_EQ(got.dims(), want.dims()) << what;
    const matrix<double> full = got.to_full();
    for (long k = 0; k < want.numel(); ++k) {
        const double x = full[k], y = want[k];
        // NaN never equals itself, so two NaNs are accepted explicitly as a match.
        ASSERT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << what << " at " << k << ": " << x << " vs " << y;
    }
}

TEST(SparseAssign, EveryModeMatchesDenseAssignmentOnRandomData)
{
    std::mt19937 gen(29);
    for (int round = 0; round < 12; ++round) {
        // Odd rounds use sparse values and even ones dense values, while the first six rounds use
        // the higher density. Each of the four combinations thus runs three times.
        const bool sparse_b = round % 2 == 1;
        auto value = [&](long r, long c) { return sparse_b ? random_sparse(r, c, 0.5, gen) : random_dense(r, c, gen); };
        const double density = round < 6 ? 0.3 : 0.02;
        // Positions with repeats; A(r,c) grows A.
        const std::vector<long> p = random_indices(90, 40 * 30, gen);
        // Positions go up to 40 * 30 = 1200, the element count of A, so this form never grows the
        // target. The dense run settles which value a repeated position ends up with.
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(p)}, value(1, 90), "A(p) = B");
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(p)}, value(1, 1), "A(p) = s");
        // The bounds 45 and 33 lie past the 40 rows and 30 columns, so these subscripts can grow A
        // in either direction. The row list is used again for A(r,:) below.
        const std::vector<long> r = random_indices(17, 45, gen), c = random_indices(9, 33, gen);
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(r), numbers(c)}, value(17, 9), "A(r,c) = B");
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(r), numbers(c)}, value(1, 1), "A(r,c) = s");
        expect_as_dense(random_sparse(40, 30, density, gen), {colon(), numbers(c)}, value(40, 9), "A(:,c) = B");
        // A row of 40 fills a column of 40: with a single named line the value's orientation does
        // not matter.
        expect_as_dense(random_sparse(40, 30, density, gen), {colon(), numbers({7})}, value(1, 40), "A(:,7) = v");
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(r), colon()}, value(17, 30), "A(r,:) = B");
        // Row 44 is past the 40 rows, so A has to gain four rows, and a 30-by-1 column fills the
        // new last one.
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers({44}), colon()}, value(30, 1), "A(44,:) = v");
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(r), colon()}, value(1, 1), "A(r,:) = s");
        // The value is 60-by-20 against 40-by-30. Both have 1200 elements, and A(:) goes by the
        // count alone.
        expect_as_dense(random_sparse(40, 30, density, gen), {colon()}, value(60, 20), "A(:) = B");
        expect_as_dense(random_sparse(40, 30, density, gen), {colon(), colon()}, value(40, 30), "A(:,:) = B");
        expect_as_dense(random_sparse(40, 30, density, gen), {colon(), colon()}, value(1, 1), "A(:,:) = s");
        // Deletions.
        std::vector<long> d = random_indices(50, 1200, gen);
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(d)}, deletion(), "A(d) = []");
        expect_as_dense(random_sparse(40, 30, density, gen), {colon(), numbers(random_indices(9, 30, gen))}, deletion(),
                        "A(:,c) = []");
        // Drawn afresh within the 40 rows, since the earlier list r may name rows that A does not
        // have.
        d = random_indices(17, 40, gen);
        expect_as_dense(random_sparse(40, 30, density, gen), {numbers(d), colon()}, deletion(), "A(r,:) = []");
    }
}

// A(r,:) = [] on an A much taller than it holds finds each kept row's new
// index by search instead of a table of every row: both ways, against the
// dense deletion, with removed rows that hold entries and rows that do not.
TEST(SparseAssign, RowDeletionOfTallAndShortTargets)
{
    std::mt19937 gen(41);
    for (const long rows : {300L, 200000L}) {
        for (int round = 0; round < 4; ++round) {
            // The density keeps the number of entries about equal while the height changes: 300
            // rows give density 1 and 900 triplets, 200000 rows give 0.0015 and again about 900.
            W a = random_sparse(rows, 3, 300.0 / static_cast<double>(rows), gen);
            const auto& m = a->get<sparse_matrix<double>>();
            std::vector<long> d = random_indices(30, rows, gen);
            // Takes the row of every seventh stored entry, so rows that hold data are certain to
            // be removed; the 1 added makes the stored zero-based row a subscript. These rows must
            // be gathered before the call below changes a.
            for (long k = 0; k < m.nnz(); k += 7)
                d.push_back(m.ir()[k] + 1);
            // The first and last rows are always among the removed ones, to cover both ends of the
            // renumbering.
            d.push_back(1);
            d.push_back(rows);
            expect_as_dense(a, {numbers(d), colon()}, deletion(), "A(r,:) = [] with " + std::to_string(rows) + " rows");
        }
    }
}

TEST(SparseAssign, KeepsThePayloadObject)
{
    W a = sparse_value({{0, 0, 1.0}, {1, 1, 2.0}}, 2, 2);
    // The address is kept to show that the same matrix object is changed, not replaced by a new
    // one, first when A grows and then when an entry goes.
    const auto* payload = &a->get<sparse_matrix<double>>();
    assign(a, {numbers({2}), numbers({3})}, numbers({5}));
    EXPECT_EQ(&a->get<sparse_matrix<double>>(), payload);
    EXPECT_EQ(a->base()->dims(), (dim_vec{2, 3}));
    // A sparse 1-by-1 without entries is a zero, so A(1) = 0 drops the stored 1. Of the three
    // entries, 2 and 5 remain.
    assign(a, {numbers({1})}, sparse_value({}, 1, 1));
    EXPECT_EQ(&a->get<sparse_matrix<double>>(), payload);
    EXPECT_EQ(a->get<sparse_matrix<double>>().nnz(), 2);
}

// A call that goes through yields a fixed text, so a missing refusal shows up as a plain mismatch
// of strings.
std::string failure(W a, const std::vector<W>& subs, W b)
{
    try {
        assign(a, subs, b);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(SparseAssign, RefusedCallLeavesTargetAsItWas)
{
    const std::string mismatch = "无法执行赋值，因为左侧的索引与右侧的大小不兼容。";
    struct refused {
        std::vector<W> subs;
        W value;
        std::string message;
    };
    // Besides wrong counts, the second case gives A(:,:) a row of four: the count fits the 2-by-2
    // target but the shape does not. The last one is a deletion with two numeric subscripts, which
    // has its own message.
    const std::vector<refused> cases = {
        {{colon()}, numbers({1, 2, 3}), mismatch},
        {{colon(), colon()}, numbers({1, 2, 3, 4}), mismatch},
        {{colon(), numbers({1, 2})}, numbers({1, 2, 3}), mismatch},
        {{numbers({1, 2}), colon()}, numbers({1, 2}), mismatch},
        {{numbers({1, 2, 3})}, numbers({1, 2}), mismatch},
        {{numbers({1, 2, 3})}, sparse_value({}, 1, 2), mismatch},
        {{colon(), numbers({2})}, sparse_value({}, 3, 1), mismatch},
        {{numbers({1}), numbers({1})}, deletion(), "不允许执行索引空矩阵赋值。"},
    };
    for (const refused& r : cases) {
        // Every case gets a fresh target, so one that wrote something could not disturb the next.
        W a = sparse_value({{0, 0, 1.0}, {1, 1, 2.0}}, 2, 2);
        EXPECT_EQ(failure(a, r.subs, r.value), r.message);
        const auto& m = a->get<sparse_matrix<double>>();
        EXPECT_EQ(m.dims(), (dim_vec{2, 2}));
        // Fatal, because the two reads of stored values below need two entries.
        ASSERT_EQ(m.nnz(), 2);
        EXPECT_EQ(m.pr()[0], 1.0);
        EXPECT_EQ(m.pr()[1], 2.0);
    }
}

// Kernels called with descriptors that no analysis makes.
TEST(SparseAssign, DescriptorsThatDoNotFitAreRefused)
{
    sparse_matrix<double> a({{0, 0, 1.0}, {1, 1, 2.0}}, 2, 2);
    const matrix<double> b(dim_vec{1, 2}, 7.0);
    // The record is taken by value, so each call works on a copy while the outer info carries its
    // settings from one step to the next. Only part of the message is compared.
    auto refuse = [&](sparse_subscript_info info, const char* text) {
        try {
            sparse_index_assign<double, double>(a, b, info);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
        EXPECT_EQ(a.nnz(), 2);
        EXPECT_EQ(a.dims(), (dim_vec{2, 2}));
    };
    sparse_subscript_info info;
    info.rows = info.cols = 2;
    refuse(info, "无效的索引类型。");
    info.mode = 6;
    refuse(info, "无效的索引类型。");
    info.is_delete = true;
    refuse(info, "无效的索引类型。");
    info.is_delete = false;
    // Here a triplet names a row and column of the value and then a zero-based position in A.
    // Position 4 is past the last one, 3; then 3 comes before 1; then column 5 is asked of a
    // 1-by-2 value.
    info.mode = mode_linear;
    // Positions beyond A, out of order, or a record naming no element of B.
    info.triplets = {{0, 0, 1}, {0, 1, 4}};
    refuse(info, "does not fit");
    info.triplets = {{0, 0, 3}, {0, 1, 1}};
    refuse(info, "does not fit");
    info.triplets = {{0, 0, 1}, {0, 5, 2}};
    refuse(info, "does not fit");
    info.mode = mode_colon_cols;
    info.triplets = {{-1, 0, 0}, {-1, 3, 1}};
    // In this mode a triplet pairs a column of the value with a column of A. The value needs two
    // rows to suit A, so that column 3 of the value is what does not exist; refuse is tied to b,
    // hence the separate call.
    const matrix<double> square(dim_vec{2, 2}, 7.0);
    try {
        sparse_index_assign<double, double>(a, square, info);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("does not fit"), std::string::npos) << e.what();
    }
    info.mode = mode_rows_colon;
    // Row 0 of the value is meant for row 2 of A, whose rows are 0 and 1.
    info.triplets = {{0, -1, 2}};
    refuse(info, "does not fit");
    info.is_delete = true;
    info.mode = mode_colon_cols;
    // Deletion records carry only the position, with -1 in the other two fields. Column 1 is
    // listed twice here.
    info.triplets = {{-1, -1, 1}, {-1, -1, 1}};
    refuse(info, "does not fit");
}

// The members no call of block reaches: a complex value into a real or
// logical target keeps its real part, or its truth.
TEST(SparseAssign, ComplexValueIntoRealAndLogicalTargets)
{
    matrix<complex_double> b(dim_vec{1, 2});
    // The real part is zero, so this element must clear the 9 stored in the first column, although
    // the complex number itself is not zero.
    b[0] = complex_double(0, 5);
    b[1] = complex_double(3, 4);
    sparse_subscript_info info;
    info.rows = 1;
    info.cols = 2;
    info.mode = mode_linear;
    info.triplets = {{0, 0, 0}, {0, 1, 1}};
    sparse_matrix<double> real({{0, 0, 9.0}}, 1, 2);
    sparse_index_assign<double, complex_double>(real, b, info);
    ASSERT_EQ(real.nnz(), 1);
    EXPECT_EQ(real.ir()[0], 0);
    // An empty first column means that the one remaining entry is the 3 in the second.
    EXPECT_EQ(real.jc()[1], 0);
    EXPECT_EQ(real.pr()[0], 3.0);
    sparse_matrix<bool> truth({{0, 0, true}}, 1, 2);
    // The same two numbers as a sparse value: 0+5i must end up false and 3+4i true, so the truth
    // is that of the real part.
    sparse_matrix<complex_double> sb({{0, 0, complex_double(0, 5)}, {0, 1, complex_double(3, 4)}}, 1, 2);
    sparse_sparse_index_assign<bool, complex_double>(truth, sb, info, true);
    ASSERT_EQ(truth.nnz(), 1);
    EXPECT_EQ(truth.jc()[1], 0);
    EXPECT_TRUE(truth.pr()[0]);
}

} // namespace
