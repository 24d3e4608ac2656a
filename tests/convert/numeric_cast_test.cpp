// The host's matrix_numeric_cast: the element rules of the conversion builtins, and its pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/values.hpp"
#include "zenvol/numeric_cast.hpp"

using namespace convert_test;
using zenvol::internal::matrix_numeric_cast;

namespace {

// Calls matrix_numeric_cast without any builtin around it and compares whole results with literal
// lists, which the helper here copies out of the result's elements. The function form takes the
// target class at run time and returns null for a pair it does not convert, whereas the template
// form throws for such a pair. Value rules come first, then the sparse pairs, then unsupported
// classes and the same-class case.
template <class T> std::vector<T> all(const W& v) { return std::vector<T>(elements<T>(v).begin(), elements<T>(v).end()); }

TEST(NumericCast, ElementRulesByTarget)
{
    // For int8, 2.5 and -2.5 round away from zero to 3 and -3, 300 is clamped to 127, and the last
    // value, just under a half, gives 0.
    W d = dense<double>({1, 6}, {2.5, -2.5, std::nan(""), 300, -7, 0.49999999999999994});
    EXPECT_EQ(all<int8>(matrix_numeric_cast(d, tc_int8)), (std::vector<int8>{3, -3, 0, 127, -7, 0}));
    EXPECT_EQ(all<uint16>(matrix_numeric_cast(d, tc_uint16)), (std::vector<uint16>{3, 0, 0, 300, 0, 0}));
    // char targets round, take NaN as 0 and clamp to 0..255
    EXPECT_EQ(all<char>(matrix_numeric_cast(d, tc_char)), (std::vector<char>{3, 0, 0, '\xFF', 0, 0}));

    // char bytes: 0..255 for integer targets, -128..127 for floating ones
    W c = dense<char>({1, 2}, {'A', '\xC3'});
    // The same byte 0xC3 reads as 195 here and as 195 - 256 = -61 in the floating targets below.
    EXPECT_EQ(all<int16>(matrix_numeric_cast(c, tc_int16)), (std::vector<int16>{65, 195}));
    EXPECT_EQ(all<double>(matrix_numeric_cast(c, tc_double)), (std::vector<double>{65, -61}));
    EXPECT_EQ(all<single>(matrix_numeric_cast(c, tc_single)), (std::vector<single>{65, -61}));

    // promotion gives imaginary part 0; complex to real keeps the real part
    EXPECT_EQ(all<complex_single>(matrix_numeric_cast(dense<int8>({1, 1}, {-4}), tc_complex_single)),
              (std::vector<complex_single>{{-4, 0}}));
    EXPECT_EQ(all<uint8>(matrix_numeric_cast(dense<complex_double>({1, 1}, {{2.5, 9}}), tc_uint8)),
              (std::vector<uint8>{3}));

    // Negative zero compares equal to zero and is therefore false.
    EXPECT_EQ(all<logical>(matrix_numeric_cast(dense<double>({1, 3}, {0, -0.0, 2}), tc_logical)),
              (std::vector<logical>{false, false, true}));
    try {
        matrix_numeric_cast(d, tc_logical);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "无法将 NaN 转换为逻辑值。");
    }
}

TEST(NumericCast, SparsePairs)
{
    // The value 1e-50 is nonzero in double, so it is lost only when the target is single.
    W s = sparse<double>(2, 3, {{1, 2, 2.5}, {0, 0, 1e-50}});
    W ss = matrix_numeric_cast(s, tc_sparse_single);
    ASSERT_EQ(ss->type, tc_sparse_single);
    const auto& m = ss->get<sparse_matrix<single>>();
    ASSERT_EQ(m.nnz(), 1); // 1e-50 is zero in single and is not stored
    EXPECT_EQ(m.pr()[0], 2.5f);
    EXPECT_EQ(m.ir()[0], 1);

    W full = matrix_numeric_cast(s, tc_complex_double);
    ASSERT_EQ(full->type, tc_complex_double);
    EXPECT_EQ(elements<complex_double>(full).dims(), (dim_vec{2, 3}));
    // Row 1, column 2 of a matrix with 2 rows is element 1 + 2 * 2 = 5.
    EXPECT_EQ(elements<complex_double>(full)[5], complex_double(2.5, 0));

    // Only the two true elements are stored; the false ones leave no entry.
    W fromdense = matrix_numeric_cast(dense<logical>({2, 2}, {false, true, false, true}), tc_sparse_double);
    ASSERT_EQ(fromdense->type, tc_sparse_double);
    EXPECT_EQ(fromdense->get<sparse_matrix<double>>().nnz(), 2);

    // Sparse data has no conversion to integer or char classes, and the null result is the only
    // sign of it, so a caller must test for it.
    EXPECT_EQ(matrix_numeric_cast(s, tc_int8), nullptr);
    EXPECT_EQ(matrix_numeric_cast(s, tc_char), nullptr);
    EXPECT_EQ(matrix_numeric_cast(dense<int8>({1, 1}, {1}), tc_sparse_double), nullptr);
    EXPECT_EQ(matrix_numeric_cast(dense<char>({1, 1}, {'a'}), tc_sparse_double), nullptr);
    // A sparse matrix has two dimensions, so a dense array of 1 by 1 by 2 is refused although its
    // class is supported.
    EXPECT_EQ(matrix_numeric_cast(std::make_shared<zo_obj>(tc_double, new matrix<double>(dim_vec{1, 1, 2})),
                                  tc_sparse_double),
              nullptr);
    EXPECT_THROW(matrix_numeric_cast<tc_sparse_double>(dense<int8>({1, 1}, {1})), std::invalid_argument);
}

TEST(NumericCast, OtherClassesAndSameClass)
{
    EXPECT_EQ(matrix_numeric_cast(std::make_shared<zo_obj>(tc_cell, nullptr), tc_double), nullptr);
    EXPECT_EQ(matrix_numeric_cast(dense<double>({1, 1}, {1}), tc_string), nullptr);
    EXPECT_THROW(matrix_numeric_cast<tc_double>(std::make_shared<zo_obj>(tc_struct, nullptr)), std::invalid_argument);
    // Casting to the same class copies no elements: the result is a new value object on the old
    // payload.
    W x = dense<int32>({1, 2}, {1, 2});
    W same = matrix_numeric_cast<tc_int32>(x);
    EXPECT_NE(same.get(), x.get());
    EXPECT_EQ(same->payload.get(), x->payload.get());
}

} // namespace
