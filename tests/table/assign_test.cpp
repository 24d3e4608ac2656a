// Table assignment where a case table cannot look: the target after a
// refused write, values shared between the right-hand table and the result,
// a grown nested table read back whole, and the sparse variable writes
// against a dense reference on random data.
#include <gtest/gtest.h>

#include <random>

#include "invariants.hpp"
#include "library.hpp"
#include "print.hpp"
#include "session.hpp"
#include "support/values.hpp"
#include "zenvol/helpers.hpp"

using namespace zenvol;

namespace table_assign_test {

using zvtest::array;
using zvtest::colon;

W column_of(std::vector<double> v) { return array<double>({static_cast<long>(v.size()), 1}, v); }

W table_of(const std::vector<W>& vars)
{
    return std::make_shared<zo_obj>(tc_table, std::make_shared<table>(std::vector<V>(vars.begin(), vars.end())));
}

// t(rows,vars) = value, in place on t.
void assign(const W& t, const V& rows, const V& vars, const V& value)
{
    Ins in{t, rows, vars, value};
    Outs none;
    lookup_builtin_function("block")(in, none);
}

std::vector<double> doubles_of(const V& v)
{
    const auto& m = v->get<matrix<double>>();
    return std::vector<double>(m.begin(), m.end());
}

class TableAssign : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(TableAssign, RefusedSecondVariableLeavesTheTarget)
{
    W strings = std::make_shared<zo_obj>(tc_string, new matrix<std::string>(2, 1));
    W t = table_of({column_of({1, 2}), strings});
    const V first = t->get<table>().column(0);
    const W value = table_of({column_of({5}), zvtest::cell({column_of({1})})});
    EXPECT_THROW(assign(t, zvtest::num(1), colon(), value), std::invalid_argument);
    ASSERT_EQ(t->type, tc_table);
    const auto& after = t->get<table>();
    EXPECT_EQ(after.width(), 2);
    EXPECT_EQ(doubles_of(after.column(0)), (std::vector<double>{1, 2}));
    EXPECT_EQ(after.column(0)->payload, first->payload);
    EXPECT_EQ(after.column(1)->type, tc_string);
}

TEST_F(TableAssign, WritesThroughTheResultLeaveTheValue)
{
    const W value = table_of({column_of({5, 6})});
    const std::vector<double> kept{5, 6};
    // A new variable taking the value's variable itself.
    W t = table_of({column_of({1, 2})});
    assign(t, colon(), zvtest::num(2), value);
    assign(t, zvtest::num(1), zvtest::num(2), table_of({column_of({0})}));
    EXPECT_EQ(doubles_of(t->get<table>().column(1)), (std::vector<double>{0, 6}));
    EXPECT_EQ(doubles_of(value->get<table>().column(0)), kept);
    // An undefined variable becoming the value.
    W x = zo_obj::make_void(1);
    assign(x, colon(), colon(), value);
    assign(x, zvtest::num(2), zvtest::num(1), table_of({column_of({9})}));
    EXPECT_EQ(doubles_of(x->get<table>().column(0)), (std::vector<double>{5, 9}));
    EXPECT_EQ(doubles_of(value->get<table>().column(0)), kept);
}

// One variable written in place: a refused write gives the data back, and
// another value sharing the table or the variable keeps its own.
TEST_F(TableAssign, InPlaceWriteOfOneVariable)
{
    W t = table_of({column_of({1, 2}), column_of({3, 4})});
    EXPECT_THROW(assign(t, zvtest::num(1), zvtest::num(2), table_of({array<double>({1, 2}, {7, 8})})),
                 std::invalid_argument);
    EXPECT_EQ(doubles_of(t->get<table>().column(1)), (std::vector<double>{3, 4}));
    EXPECT_THROW(assign(t, colon(), zvtest::num(2), table_of({array<double>({2, 3}, {})})), std::invalid_argument);
    EXPECT_EQ(doubles_of(t->get<table>().column(1)), (std::vector<double>{3, 4}));

    const W shared = std::make_shared<zo_obj>(*t);
    assign(t, zvtest::num(2), zvtest::num(2), table_of({zvtest::num(9)}));
    EXPECT_EQ(doubles_of(t->get<table>().column(1)), (std::vector<double>{3, 9}));
    EXPECT_EQ(doubles_of(shared->get<table>().column(1)), (std::vector<double>{3, 4}));

    const V variable = t->get<table>().column(0);
    assign(t, zvtest::num(3), zvtest::num(1), table_of({zvtest::num(5)}));
    EXPECT_EQ(doubles_of(t->get<table>().column(0)), (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(doubles_of(variable), (std::vector<double>{1, 2}));
}

// A nested variable with row names, grown by the outer assignment, keeps one
// name per row: its new rows read, delete and print as a literal that zv
// reads back into the same table.
TEST_F(TableAssign, GrownNestedTableReadsBack)
{
    zv::session s;
    s.run("t = table(table([1;2],'RowNames',{'p';'q'}), [1;2], 'VariableNames', {'n','m'});"
          "t(3,2) = table(5); t(4,1) = table(table(7));");
    const V t = s.get("t");
    ASSERT_EQ(zv::check_invariants(*t), "");
    const auto& nested = t->get<table>().column(0)->get<table>();
    EXPECT_EQ(nested.height(), 4);
    EXPECT_EQ(nested.row_names(), (std::vector<std::string>{"p", "q", "Row3", "Row4"}));
    EXPECT_EQ(doubles_of(nested.column(0)), (std::vector<double>{1, 2, 0, 7}));

    const std::string literal = zv::print(*t);
    s.run("u = " + literal + ";");
    EXPECT_EQ(zv::print(*s.get("u")), literal);
    s.run("r = t(3:4,:); t([1 3],:) = [];");
    EXPECT_EQ(zv::print(*s.get("r")),
              "table(table([0;7], 'VariableNames', {'Var1'}, 'RowNames', {'Row3'; 'Row4'}), [5;0], "
              "'VariableNames', {'n', 'm'})");
    EXPECT_EQ(zv::print(*s.get("t")),
              "table(table([2;7], 'VariableNames', {'Var1'}, 'RowNames', {'q'; 'Row4'}), [2;0], "
              "'VariableNames', {'n', 'm'})");
    EXPECT_EQ(zv::check_invariants(*s.get("t")), "");
}

// Random sparse variables, listed rows with repeats and dense or sparse
// values: the variable ends as the dense reference says, compressed.
TEST_F(TableAssign, SparseWritesMatchADenseReference)
{
    std::mt19937_64 rng(28);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 200; ++round) {
        const long rows = 1 + static_cast<long>(rng() % 9), cols = 1 + static_cast<long>(rng() % 3);
        std::vector<triplet<double>> entries;
        std::vector<double> ref(static_cast<std::size_t>(rows * cols), 0.0);
        for (long c = 0; c < cols; ++c)
            for (long r = 0; r < rows; ++r)
                if (pick(rng) == 0) {
                    const double x = 1 + static_cast<double>(rng() % 5);
                    entries.push_back({r, c, x});
                    ref[static_cast<std::size_t>(c * rows + r)] = x;
                }
        const long n = static_cast<long>(rng() % 5);
        std::vector<double> positions;
        for (long k = 0; k < n; ++k)
            positions.push_back(1 + static_cast<double>(rng() % static_cast<unsigned long>(rows)));
        const bool broadcast = n > 0 && rng() % 3 == 0;
        const long vr = broadcast ? 1 : n;
        std::vector<double> values(static_cast<std::size_t>(vr * cols));
        for (double& v : values)
            v = pick(rng) == 0 ? 0.0 : static_cast<double>(rng() % 4);
        for (long c = 0; c < cols; ++c)
            for (long k = 0; k < n; ++k)
                ref[static_cast<std::size_t>(c * rows + static_cast<long>(positions[static_cast<std::size_t>(k)]) - 1)] =
                    values[static_cast<std::size_t>(c * vr + (broadcast ? 0 : k))];
        W value = array<double>({vr, cols}, values);
        if (rng() % 2 == 0) {
            std::vector<triplet<double>> t;
            for (long c = 0; c < cols; ++c)
                for (long k = 0; k < vr; ++k)
                    t.push_back({k, c, values[static_cast<std::size_t>(c * vr + k)]});
            value = zvtest::sparse<double>(vr, cols, t);
        }
        W t = table_of({zvtest::sparse<double>(rows, cols, entries)});
        assign(t, array<double>({n, 1}, positions), zvtest::num(1), table_of({value}));
        const auto& got = t->get<table>().column(0)->get<sparse_matrix<double>>();
        ASSERT_EQ(got.dims(), (dim_vec{rows, cols}));
        const matrix<double> full = got.to_full();
        EXPECT_EQ(std::vector<double>(full.begin(), full.end()), ref) << "round " << round;
        for (long k = 0; k < got.nnz(); ++k)
            EXPECT_NE(got.pr()[k], 0.0);
    }
}

} // namespace table_assign_test
