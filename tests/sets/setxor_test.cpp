// setxor as the host sees it: its registration and help text, and the
// caller's inputs after a call.
#include <gtest/gtest.h>

#include "library.hpp"
#include "print.hpp"
#include "support/registration.hpp"
#include "support/values.hpp"

using namespace zenvol;

namespace {

// The help text's catalogue key; with no translation installed it is the
// registered text, byte for byte.
const char* const setxor_help_msgid = R"(
setxor 设置两个数组的异或。

    C = setxor(A,B) 返回不在 A 和 B 的交集中的数据（对称差集），不包括重复项。

    C = setxor(A,B,setOrder) 以特定顺序返回 C。setOrder 可以是 'sorted' 或 'stable'：
        'sorted' : （默认值）按 sort 返回的排序顺序返回 C 中的值（或行）。
        'stable' : C 中仅在 A 中出现的值（或行）按在 A 中的显示顺序返回，仅在 B 中出现的值按在 B 中的显示顺序返回。

    C = setxor(A,B,___,'rows') 和 C = setxor(A,B,'rows',___) 将 A 和 B 的每一行都视为单个实体，
    并返回在 A 和 B 中但不在二者交集中的行，不包括重复项。必须指定 A 和 B，setOrder 是可选的。'rows' 选项不支持元胞数组。

    [C,ia,ib] = setxor(___) 还使用上述任何语法返回索引向量 ia 和 ib。
    - 一般情况下，C 中的值是 A(ia) 和 B(ib) 的元素的有序并集。
    - 如果指定了 'rows' 选项，则 C 是 A(ia,:) 和 B(ib,:) 的行的有序并集。

示例：
    A = [1 2 3 4 5 6 7 8 9];
    B = [1 1 0 4 5 6];

    C = setxor(A,B)
    % 返回值为：
    C = [0 2 3 7 8 9]

    C = setxor(A,B,'stable')
    % 返回值为：
    C = [2 3 7 8 9 0]

    [C,ia,ib] = setxor(A,B)
    % 返回值为：
    C = [0 2 3 7 8 9]
    ia = [2;3;7;8;9]
    ib = 3

    C = setxor([1 NaN 2 3],[3 4 NaN 1])
    % NaN 与 NaN 比较时是不相等的，返回值为：
    C = [2 4 NaN NaN]
)";

TEST(SetxorRegistration, BothNamesThenTheUntranslatedHelp)
{
    registry::clear_journal();
    {
        zv::library lib;
        zvtest::expect_registered({{"setxor", "setxor 设置两个数组的异或。"}});
        const std::string* help = registry::help_text("setxor");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(*help, setxor_help_msgid);
        const auto at = zvtest::journal_place;
        EXPECT_EQ(at("+fn builtin::setxor"), at("+fn setxor") + 1);
        EXPECT_EQ(at("+help setxor"), at("+fn setxor") + 2);
        registry::clear_journal();
    }
    EXPECT_EQ(lookup_builtin_function("setxor"), nullptr);
    EXPECT_EQ(lookup_builtin_function("builtin::setxor"), nullptr);
    EXPECT_EQ(registry::help_text("setxor"), nullptr);
    // Unloading: the help first, then the two names in their order.
    const auto at = zvtest::journal_place;
    EXPECT_EQ(at("-fn setxor"), at("-help setxor") + 1);
    EXPECT_EQ(at("-fn builtin::setxor"), at("-help setxor") + 2);
}

// The workers convert operands and the cell branch drops the 'rows' word,
// all in copies: the caller's vector and values stay as they were.
TEST(Setxor, CallersInputsAreUnchanged)
{
    zv::library lib;
    builtin_fn setxor = lookup_builtin_function("setxor");
    ASSERT_NE(setxor, nullptr);
    using zvtest::cell, zvtest::text;
    const std::vector<Ins> calls{
        {zvtest::array<int8>({1, 3}, {3, 1, 2}), zvtest::array<double>({1, 2}, {2, 5.4})},
        {zvtest::array<double>({1, 2}, {1, 2}), zvtest::sparse<double>(1, 2, {{0, 1, 3.0}})},
        {text("ab"), zvtest::array<double>({1, 2}, {98, 100})},
        {cell({text("b"), text("a")}), cell({text("c")}), text("ROWS"), text("stable")},
        {cell({text("b")}), text("a")},
    };
    for (const Ins& call : calls) {
        std::vector<std::string> before;
        for (const V& v : call)
            before.push_back(zv::print(*v));
        Ins in = call;
        Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
        setxor(in, out);
        ASSERT_EQ(in.size(), call.size());
        for (std::size_t k = 0; k < call.size(); ++k) {
            EXPECT_EQ(in[k], call[k]) << k;
            EXPECT_EQ(in[k]->type, call[k]->type) << k;
            EXPECT_EQ(zv::print(*in[k]), before[k]) << k;
        }
    }
}

} // namespace
