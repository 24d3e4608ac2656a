// The string matrix of each text kind, and the refusal of other values.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sets/sets.hpp"

using namespace zenvol;

namespace {

matrix<std::string> strings_of(const V& v)
{
    EXPECT_EQ(v->type, tc_string);
    return v->get<matrix<std::string>>();
}

TEST(TextAsStringMat, CharRowsBecomeOneStringEach)
{
    W c = zo_obj::make_matrix<char>(2, 3);
    auto& m = c->get<matrix<char>>();
    const char* text = "adbecf"; // rows "abc" and "def", column by column
    for (long k = 0; k < 6; ++k)
        m[k] = text[k];
    const auto s = strings_of(text_as_string_mat(c));
    ASSERT_EQ(s.dims(), (dim_vec{2, 1}));
    EXPECT_EQ(s[0], "abc");
    EXPECT_EQ(s[1], "def");
    // No rows: one empty string.
    const auto e = strings_of(text_as_string_mat(zo_obj::make_matrix<char>(0, 4)));
    ASSERT_EQ(e.dims(), (dim_vec{1, 1}));
    EXPECT_EQ(e[0], "");
}

TEST(TextAsStringMat, CellKeepsItsDims)
{
    auto cell = new cell_array(1, 2);
    (*cell)[0] = std::make_shared<zo_obj>("ab", tc_char);
    (*cell)[1] = std::make_shared<zo_obj>("", tc_char);
    const auto s = strings_of(text_as_string_mat(std::make_shared<zo_obj>(tc_cell, cell)));
    ASSERT_EQ(s.dims(), (dim_vec{1, 2}));
    EXPECT_EQ(s[0], "ab");
    EXPECT_EQ(s[1], "");
}

TEST(TextAsStringMat, StringArrayIsTheSameValue)
{
    const V s = std::make_shared<zo_obj>("x");
    EXPECT_EQ(text_as_string_mat(s).get(), s.get());
}

TEST(TextAsStringMat, OtherValuesAreRefused)
{
    try {
        text_as_string_mat(std::make_shared<zo_obj>(1.0));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "无法转换为字符串矩阵。");
    }
    // A cell that holds something other than char rows passes its own failure on.
    auto cell = new cell_array(1, 1);
    (*cell)[0] = std::make_shared<zo_obj>(2.0);
    EXPECT_THROW(text_as_string_mat(std::make_shared<zo_obj>(tc_cell, cell)), std::invalid_argument);
}

} // namespace
