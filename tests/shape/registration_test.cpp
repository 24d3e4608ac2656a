// The rearranging builtins: both names, help first lines, and the file that
// registers permute, ipermute and shiftdim in that order.
#include <gtest/gtest.h>

#include "library.hpp"
#include "support/registration.hpp"

using namespace zenvol;

namespace {

// The library must exist before the check, since constructing it is what puts the builtins into
// the registry.
TEST(ShapeRegistration, BothNamesAndHelpFirstLines)
{
    zv::library lib;
    zvtest::expect_registered({
        {"reshape", "reshape 重构数组。"},
        {"repmat", "repmat 重复数组副本。"},
        {"permute", "permute 置换数组维度。"},
        {"ipermute", "ipermute 逆置换数组维度。"},
        {"shiftdim", "shiftdim 移动数组维度。"},
        {"flip", "flip 翻转元素顺序。"},
        {"fliplr", "fliplr 将数组从左向右翻转。"},
        {"flipud", "flipud 将数组从上向下翻转。"},
        {"rot90", "rot90 将数组逆时针旋转90°。"},
        {"circshift", "circshift 循环平移数组。"},
        {"repelem", "repelem 重复数组元素。"},
        {"squeeze", "squeeze  删除长度为 1 的维度。"},
        {"sub2ind", "sub2ind 将下标转换为线性索引。"},
        {"ind2sub", "ind2sub 将线性索引转换为下标。"},
    });
}

// Each function takes three entries in a row: its name, the name with the builtin:: prefix, and
// its help. With the first at place p, ipermute starts at p + 3 and the help of shiftdim stands at
// p + 8.
TEST(ShapeRegistration, PermuteFileRegistersEachFunctionThenItsHelp)
{
    // Cleared before the library is built, so that the places found belong to this construction
    // and not to that of an earlier test.
    registry::clear_journal();
    zv::library lib;
    const auto at = zvtest::journal_place;
    const auto first = at("+fn permute");
    const char* names[] = {"permute", "ipermute", "shiftdim"};
    for (int k = 0; k < 3; ++k) {
        const auto base = first + 3 * k;
        EXPECT_EQ(at(std::string("+fn ") + names[k]), base);
        EXPECT_EQ(at(std::string("+fn builtin::") + names[k]), base + 1);
        EXPECT_EQ(at(std::string("+help ") + names[k]), base + 2);
    }
}

} // namespace
