// The operand normalisers of union and setxor: casts, the flattening of
// operands into one sparse column, and text to string arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "sets/set_operands.hpp"
#include "set_values.hpp"

using namespace zenvol;
using zenvol::testing_values::make_value;

namespace {

// Order counts: the pairs come back in list order, so comparing them with a literal vector also
// checks the sequence in which the entries were appended. The column is checked here because the
// operands are flattened into a single column, and the pairs no longer carry it.
template <class T> std::vector<std::pair<long, T>> rows_of(const std::vector<triplet<T>>& list)
{
    std::vector<std::pair<long, T>> r;
    for (const auto& e : list) {
        EXPECT_EQ(e.col, 0);
        r.emplace_back(e.row, e.value);
    }
    return r;
}

TEST(SetOperands, SparseEntriesGoToTheirLinearRowsAfterThePosition)
{
    // 2-by-3 with 5 at (0,1) and 7 at (1,2), appended at position 4.
    const sparse_matrix<double> a({{0, 1, 5.0}, {1, 2, 7.0}}, 2, 3);
    // Rows are column-major indices shifted by the start position: (0,1) gives 4 + 0 + 1*2 = 6 and
    // (1,2) gives 4 + 1 + 2*2 = 9. The position then moves by all 6 elements, not by the 2 stored
    // ones, to 10.
    std::int64_t position = 4;
    std::vector<triplet<double>> list;
    sets::append_sparse_triplets(a, position, list);
    EXPECT_EQ(rows_of(list), (std::vector<std::pair<long, double>>{{6, 5.0}, {9, 7.0}}));
    EXPECT_EQ(position, 10);
    // No stored entry: nothing listed, the position still moves on.
    std::vector<triplet<logical>> none;
    // The position carries on from 10, and the 3-by-2 operand adds its 6 elements to reach 16.
    sets::append_sparse_triplets_logical(sparse_matrix<logical>(3, 2, 0), position, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(position, 16);
}

TEST(SetOperands, DenseElementsThatAreNotZero)
{
    std::int64_t position = 2;
    std::vector<triplet<double>> list;
    matrix<double> row(1, 3);
    // Negative zero compares equal to zero and is dropped, while NaN differs from zero and is
    // listed. Dropped elements still use up a row, so indices 1 and 2 land on rows 3 and 4 when
    // counting starts at 2.
    row[0] = -0.0, row[1] = NAN, row[2] = 3;
    sets::append_dense_triplets(row, position, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].row, 3);
    // NaN is unequal to itself, so this list is checked field by field instead of through rows_of.
    EXPECT_TRUE(std::isnan(list[0].value));
    EXPECT_EQ(list[1].row, 4);
    EXPECT_EQ(list[1].value, 3.0);
    EXPECT_EQ(position, 5);

    // A complex element counts when either part is not zero (NaN in either too).
    position = 0;
    std::vector<triplet<complex_double>> c;
    matrix<complex_double> z(1, 4);
    z[0] = {0, 2}, z[1] = {0, 0}, z[2] = {0, NAN}, z[3] = {-0.0, 0};
    sets::append_dense_triplets_complex(z, position, c);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].row, 0);
    EXPECT_EQ(c[0].value, complex_double(0, 2));
    EXPECT_EQ(c[1].row, 2);
    EXPECT_EQ(position, 4);

    position = 0;
    std::vector<triplet<logical>> l;
    matrix<logical> t(1, 3);
    t[0] = true, t[1] = false, t[2] = true;
    sets::append_dense_triplets_logical(t, position, l);
    EXPECT_EQ(rows_of(l), (std::vector<std::pair<long, logical>>{{0, true}, {2, true}}));
    EXPECT_EQ(position, 3);

    // An empty operand lists nothing and leaves the position.
    std::vector<triplet<single>> none;
    sets::append_dense_triplets_single(matrix<single>(0, 5), position, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(position, 3);
}

TEST(SetOperands, OneColumnKeepsTheZerosAfterTheLastListedElement)
{
    // sparse(7) then the dense [-3 0]: three rows, the last an implicit zero.
    std::int64_t position = 0;
    // The sparse scalar takes row 0 and -3 takes row 1. The trailing zero is not listed but moves
    // the position to 3, and that position, not the last listed row, gives the column its height.
    std::vector<triplet<double>> list;
    const V a = std::make_shared<zo_obj>(tc_sparse_double, new sparse_matrix<double>({{0, 0, 7.0}}, 1, 1));
    sets::append_operand_triplets(*a, position, list);
    sets::append_operand_triplets(*make_value<double>({-3, 0}, 1, 2), position, list);
    const W col = sets::sparse_column_value(list, position);
    ASSERT_EQ(col->type, tc_sparse_double);
    const auto& s = col->get<sparse_matrix<double>>();
    EXPECT_EQ(s.dims(), (dim_vec{3, 1}));
    EXPECT_EQ(s.nnz(), 2);
    EXPECT_EQ(s.to_full()[1], -3.0);
    // No element at all: a 0-by-1 column.
    EXPECT_EQ(sets::sparse_column_value(std::vector<triplet<double>>{}, 0)->get<sparse_matrix<double>>().dims(),
              (dim_vec{0, 1}));
}

TEST(SetOperands, CastsGiveTheFamilysDenseOrSparseClass)
{
    // Both handles start on the same value, so the cast has to give the operand a new value;
    // writing into the shared one would change the caller's int8 data.
    const V caller = make_value<int8>({1, -2}, 1, 2);
    V operand = caller;
    sets::cast_in_place_double(operand);
    EXPECT_EQ(operand->type, tc_double);
    EXPECT_EQ(operand->get<matrix<double>>()[1], -2.0);
    EXPECT_EQ(caller->type, tc_int8);

    // Each cast starts from the previous result, so the chain also covers sparse single to sparse
    // complex double and back down to complex single.
    operand = std::make_shared<zo_obj>(tc_sparse_double, new sparse_matrix<double>({{1, 0, 2.5}}, 2, 1));
    sets::cast_in_place_single(operand);
    EXPECT_EQ(operand->type, tc_sparse_single);
    sets::cast_in_place_complex(operand);
    EXPECT_EQ(operand->type, tc_sparse_complex_double);
    sets::cast_in_place_to<complex_single>(operand);
    EXPECT_EQ(operand->type, tc_sparse_complex_single);

    operand = make_value<double>({0, 1}, 2, 1);
    sets::cast_in_place_logical(operand);
    EXPECT_EQ(operand->type, tc_logical);

    // A refused conversion leaves the operand as it was.
    const V text = std::make_shared<zo_obj>("ab");
    operand = text;
    EXPECT_THROW(sets::cast_in_place_double(operand), std::invalid_argument);
    // Comparing the handles checks identity: the operand must still be the very same object, not
    // an equal copy.
    EXPECT_EQ(operand, text);
    operand = make_value<double>({NAN}, 1, 1);
    const V before = operand;
    EXPECT_THROW(sets::cast_in_place_logical(operand), std::invalid_argument);
    EXPECT_EQ(operand, before);
}

TEST(SetOperands, TextBecomesAStringArray)
{
    // A char row becomes one string element, not one per character.
    V operand = std::make_shared<zo_obj>("abc", tc_char);
    sets::text_to_string_mat_in_place(operand);
    ASSERT_EQ(operand->type, tc_string);
    EXPECT_EQ(operand->get<matrix<std::string>>()[0], "abc");

    auto* cell = new cell_array(2, 1);
    (*cell)[0] = std::make_shared<zo_obj>("x", tc_char);
    (*cell)[1] = std::make_shared<zo_obj>("yz", tc_char);
    // Each cell yields one string, and the 2-by-1 shape of the cell array carries over.
    operand = std::make_shared<zo_obj>(tc_cell, cell);
    sets::text_to_string_mat_in_place(operand);
    ASSERT_EQ(operand->type, tc_string);
    EXPECT_EQ(operand->get<matrix<std::string>>().dims(), (dim_vec{2, 1}));
    EXPECT_EQ(operand->get<matrix<std::string>>()[1], "yz");

    // String, numeric and logical values stay the same values.
    for (const V& v : {V(std::make_shared<zo_obj>("s")), make_value<double>({1}, 1, 1), make_value<logical>({true}, 1, 1)}) {
        // The copied handle must come back pointing to the same object, so a conversion that
        // builds an equal new value would fail here.
        V same = v;
        sets::text_to_string_mat_in_place(same);
        EXPECT_EQ(same, v);
    }
}

} // namespace
