// The conversion builtins: both names, help first lines, and the order of the integer file.
#include <gtest/gtest.h>

#include "library.hpp"
#include "support/registration.hpp"

using namespace zenvol;

namespace {

// Constructs the library and inspects what that leaves in the registry: names, first help lines
// and, through the journal, the order of the entries for the integer classes.
TEST(ConvertRegistration, BothNamesAndHelpFirstLines)
{
    zv::library lib;
    zvtest::expect_registered({
        {"int8", "int8 8 位有符号整数数组。"},
        {"int16", "int16 16 位有符号整数数组。"},
        {"int32", "int32 32 位有符号整数数组。"},
        {"int64", "int64 64 位有符号整数数组。"},
        {"uint8", "uint8 8 位无符号整数数组。"},
        {"uint16", "uint16 16 位无符号整数数组。"},
        {"uint32", "uint32 32 位无符号整数数组。"},
        {"uint64", "uint64 64 位无符号整数数组。"},
        {"double", "double 双精度数组。"},
        {"single", "single 单精度数组。"},
        {"logical", "logical 将数值转换为逻辑值。"},
        {"full", "full 将矩阵转化为稠密矩阵。"},
        {"typecast", "typecast 在不更改基础数据的情况下转换数据类型。"},
        {"cast", "cast 将变量转化为另一类型的变量。"},
        {"swapbytes", "swapbytes 交换字节顺序。"},
        {"int2str", "int2str 将整数转换为字符。"},
        {"superiorfloat", "superiorfloat 根据输入参数类型，输出 'double' 或 'single'"},
        {"underlyingType", "underlyingType 确定数组行为的基础数据的类型。"},
        {"subsindex", "subsindex 转化为下标索引。"},
    });
    // The short name finds the same function as the long one, but help text is kept under the long
    // name only.
    EXPECT_EQ(lookup_builtin_function("subsind"), lookup_builtin_function("subsindex"));
    EXPECT_EQ(registry::help_text("subsind"), nullptr);
}

TEST(ConvertRegistration, IntegerClassesRegisterAllFunctionsBeforeAllHelps)
{
    // The journal is emptied before the library is constructed, so the places found below come
    // from this construction.
    registry::clear_journal();
    zv::library lib;
    const auto at = zvtest::journal_place;
    const char* names[] = {"int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64"};
    auto first = at("+fn int8");
    // Each function takes two places and each help one. For int64, k is 3: its function is at
    // first + 6 and its help at first + 16 + 3, after all eight functions.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(at(std::string("+fn ") + names[k]), first + 2 * k);
        EXPECT_EQ(at(std::string("+help ") + names[k]), first + 16 + k);
    }
}

} // namespace
