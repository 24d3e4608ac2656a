// cellfun, arrayfun and structfun with handles carrying native callables:
// the order of calls, the collectors' two-line messages, void results.
#include <gtest/gtest.h>

#include "library.hpp"
#include "support/registration.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

// Every handle is named "f", so the tests tell callables apart by their bodies, which read the
// inputs from `in` and leave results in the slots of `out`.
W handle(function_handle::native_fn fn)
{
    return std::make_shared<zo_obj>(tc_function_handle, new function_handle("f", 0, std::move(fn)));
}

// Twice the first argument (a double array), recording what it saw.
W doubler(std::vector<double>* seen = nullptr)
{
    // The lambda keeps the raw pointer `seen`, so the vector has to outlive every call made
    // through the handle; null switches recording off.
    return handle([seen](Ins& in, Outs& out) {
        // Copying the object alone can leave it sharing its payload with the argument.
        // copy_on_write comes before the loop so that doubling in place doesn't change the
        // caller's cell or array.
        W r = std::make_shared<zo_obj>(*in[0]);
        r->copy_on_write();
        for (double& x : r->get<matrix<double>>()) {
            // Recording comes before the doubling, so `seen` holds the inputs and not the results.
            if (seen)
                seen->push_back(x);
            x *= 2;
        }
        *out[0] = *r;
    });
}

W identity() { return handle([](Ins& in, Outs& out) { *out[0] = *in[0]; }); }

// Gives the message as a string. A call that doesn't throw yields "no error", which then shows up
// as a plain mismatch in the caller's EXPECT_EQ.
std::string error_of(const std::string& name, Ins in)
{
    try {
        zv::call(name, std::move(in));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The builtins are registered only while a zv::library lives, so each test holds one for its whole
// run.
class Apply : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(Apply, CellfunCallsInLinearOrderAndCollects)
{
    std::vector<double> seen;
    Outs r = zv::call("cellfun", {doubler(&seen), cell({num(1), num(2), num(3)})});
    ASSERT_EQ(r[0]->type, tc_double);
    const auto& m = r[0]->get<matrix<double>>();
    // The collected array takes the shape of the cell, 1x3, and not a column.
    EXPECT_EQ(m.dims(), (dim_vec{1, 3}));
    EXPECT_EQ(std::vector<double>(m.begin(), m.end()), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
}

TEST_F(Apply, ArrayfunAndStructfunWithNativeCallables)
{
    // The values are given in linear order and each result lands at its input's index: 3 at index
    // 1 becomes 6 at index 1.
    Outs a = zv::call("arrayfun", {doubler(), array<double>({2, 2}, {1, 3, 2, 4})});
    const auto& m = a[0]->get<matrix<double>>();
    EXPECT_EQ(m.dims(), (dim_vec{2, 2}));
    EXPECT_EQ(std::vector<double>(m.begin(), m.end()), (std::vector<double>{2, 6, 4, 8}));

    W s = std::make_shared<zo_obj>(tc_struct, new structure());
    s->get<structure>().set_field("a", num(1));
    s->get<structure>().set_field("b", num(2));
    Outs f = zv::call("structfun", {doubler(), s});
    const auto& col = f[0]->get<matrix<double>>();
    // structfun gives one row per field in field order, so two fields make a 2x1 column and b = 2
    // ends up as 4 in the second row.
    EXPECT_EQ(col.dims(), (dim_vec{2, 1}));
    EXPECT_EQ(col[1], 4.0);
}

TEST_F(Apply, CollectorMessagesCarryTheHint)
{
    // The first output sets the expected type (double), so the char from the second element is
    // reported with the one-based index 2.
    EXPECT_EQ(error_of("cellfun", {identity(), cell({num(1), text("a")})}),
              "索引 2 的类型不匹配（应为 double，实际为 char）。\n请检查函数输出类型，或将 'UniformOutput' 选项设置为 false。");
    // A 1x2 output is refused even as the only result: what counts is that each output is a
    // scalar, not that the sizes agree.
    EXPECT_EQ(error_of("cellfun", {identity(), cell({array<double>({1, 2}, {1, 2})})}),
              "索引 1 不是标量。\n请检查函数输出大小，或将 'UniformOutput' 选项设置为 false。");
    // A single handle is a scalar and agrees with itself, yet its type can't be joined into an
    // array, so this message names the type and no index.
    EXPECT_EQ(error_of("cellfun", {identity(), cell({identity()})}),
              "cellfun 不支持将 function_handle 类型的输出合并为数组。\n请检查函数输出类型，或将 'UniformOutput' 选项设置为 false。");
    W s1 = std::make_shared<zo_obj>(tc_struct, new structure());
    s1->get<structure>().set_field("a", num(1));
    W s2 = std::make_shared<zo_obj>(tc_struct, new structure());
    s2->get<structure>().set_field("b", num(1));
    // Both outputs are scalar structs; only the field names, a against b, differ.
    EXPECT_EQ(error_of("cellfun", {identity(), cell({s1, s2})}),
              "索引 2 的结构体所含字段不匹配。\n请检查输出的结构体字段，或将 'UniformOutput' 选项设置为 false。");
}

TEST_F(Apply, AValueAfterAVoidFirstResultIsRefused)
{
    int calls = 0;
    // The post-increment makes the test false on the first call, which leaves its slot untouched,
    // and true on the second, which writes a double.
    W f = handle([&calls](Ins& in, Outs& out) {
        if (calls++ > 0)
            *out[0] = *in[0];
    });
    // The first call leaves the void placeholder: nothing to collect.
    Outs out{zo_obj::make_void(1)};
    Ins in{f, cell({num(1), num(2)})};
    builtin_fn cellfun = lookup_builtin_function("cellfun");
    try {
        cellfun(in, out);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 is a prefix test: only the index and the kind of error are pinned,
        // not the type names that follow.
        EXPECT_EQ(std::string(e.what()).rfind("索引 2 的类型不匹配", 0), 0u);
    }
}

TEST_F(Apply, NoValueWhereOneWasAskedEndsTheCall)
{
    int calls = 0;
    // The callable never writes its slot. The count of 1 for a cell of two elements shows that
    // cellfun stops after the first missing value instead of going on.
    W f = handle([&calls](Ins&, Outs&) { ++calls; });
    Outs r = zv::call("cellfun", {f, cell({num(1), num(2)})});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r[0]->type, tc_none);
}

TEST_F(Apply, NonUniformCollectsWholeResults)
{
    // The outputs are 1x1 and 1x2, which the uniform collector would refuse as non-scalar. With
    // the option false each one becomes a cell element with its size kept.
    Outs r = zv::call("cellfun", {identity(), cell({num(1), array<double>({1, 2}, {1, 2})}), text("UniformOutput"),
                                  std::make_shared<zo_obj>(false)});
    ASSERT_EQ(r[0]->type, tc_cell);
    const auto& c = r[0]->get<cell_array>();
    EXPECT_EQ(c[1]->base()->dims(), (dim_vec{1, 2}));
}

TEST_F(Apply, HelpTextsLeaveTheOrderOfComputationOpen)
{
    // The help promises no order of computation, although CellfunCallsInLinearOrderAndCollects
    // pins the linear order that cellfun follows here.
    expect_registered({{"cellfun", "cellfun 对元胞数组的每个元素应用函数。"},
                       {"arrayfun", "arrayfun 将函数应用于每个数组元素。"},
                       {"structfun", "structfun 对标量结构体的每个字段应用函数。"}});
    for (const char* name : {"cellfun", "arrayfun", "structfun"})
        EXPECT_NE(registry::help_text(name)->find("元素的计算顺序不作规定。"), std::string::npos) << name;
}

} // namespace
