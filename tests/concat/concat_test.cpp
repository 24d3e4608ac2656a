// Concatenation as other code meets it: the registration order of the
// bracket builtins and their help texts, the plug-in gate and the bracket
// callbacks' inputs and output counts (the engines and the block transfers
// called by name are in concat_kernel_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>

#include "library.hpp"
#include "support/errors.hpp"
#include "support/values.hpp"

using namespace zenvol;
using namespace zvtest;

namespace {

TEST(ConcatRegistration, HelpTextsComeBeforeTheFunctions)
{
    registry::clear_journal();
    zv::library lib;
    const auto& j = registry::journal();
    auto at = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    const auto end = static_cast<long>(j.size());
    // cat's file first, then the engine file's two helps, then the callbacks.
    EXPECT_LT(at("+help cat"), at("+help horzcat"));
    EXPECT_EQ(at("+help vertcat"), at("+help horzcat") + 1);
    EXPECT_LT(at("+help vertcat"), at("+fn horzcat"));
    EXPECT_EQ(at("+fn builtin::horzcat"), at("+fn horzcat") + 1);
    EXPECT_EQ(at("+fn vertcat"), at("+fn horzcat") + 2);
    EXPECT_LT(at("+fn vertcat"), end);
    const std::string* help = registry::help_text("vertcat");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->rfind("\nvertcat 垂直并置。\n", 0), 0u);
    EXPECT_EQ(help->substr(help->size() - 2), "\n\n");
    const std::string& h = *registry::help_text("horzcat");
    EXPECT_EQ(h.substr(h.size() - 13), "空矩阵。\n");
}

TEST(ConcatRegistration, WithdrawnAtUnload)
{
    {
        zv::library lib;
        ASSERT_NE(lookup_builtin_function("horzcat"), nullptr);
    }
    for (const char* name : {"horzcat", "builtin::horzcat", "vertcat", "builtin::vertcat", "cat", "blkdiag"})
        EXPECT_EQ(lookup_builtin_function(name), nullptr) << name;
    EXPECT_EQ(registry::help_text("horzcat"), nullptr);
    EXPECT_EQ(registry::help_text("vertcat"), nullptr);
}

TEST(ConcatPlugin, TheWholeCallGoesToTheManager)
{
    zv::library lib;
    auto& manager = internal::plugin_manager::get_instance();
    int seen_op = 0;
    std::size_t seen_count = 0;
    manager.set_handler([&](int op, Ins& args, int&) {
        seen_op = op;
        seen_count = args.size();
        return num(42);
    });
    auto plugin = std::make_shared<zo_obj>(tc_extern, new plugin_payload("p"));
    Ins in{num(1), plugin, text("abc")};
    Outs out{std::make_shared<zo_obj>()};
    const W slot = out[0];
    lookup_builtin_function("horzcat")(in, out);
    EXPECT_EQ(seen_op, 19);
    EXPECT_EQ(seen_count, 3u);
    EXPECT_EQ(out[0], slot);
    EXPECT_EQ(out[0]->get<matrix<double>>()[0], 42);
    lookup_builtin_function("vertcat")(in, out);
    EXPECT_EQ(seen_op, 20);
    // Two slots are refused before the plug-in is asked.
    Outs two{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    seen_op = 0;
    EXPECT_EQ(thrown_message([&] { lookup_builtin_function("horzcat")(in, two); }), "输出参数过多。");
    EXPECT_EQ(seen_op, 0);
    manager.set_handler([](int, Ins&, int&) { return W(); });
    EXPECT_EQ(thrown_message([&] { lookup_builtin_function("horzcat")(in, out); }), "插件运算未返回结果。");
    manager.set_handler({});
}

TEST(ConcatEngines, EmptiesBesideAStructAreErasedFromTheCallersVector)
{
    zv::library lib;
    structure* s = new structure(1, 1);
    s->set_field("a", num(1));
    Ins in{array<double>({0, 0}, {}), std::make_shared<zo_obj>(tc_struct, s)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("horzcat")(in, out);
    EXPECT_EQ(in.size(), 1u);
    EXPECT_EQ(out[0]->type, tc_struct);
}

TEST(ConcatEngines, NoInputGivesAnEmptyDouble)
{
    zv::library lib;
    Ins in;
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("vertcat")(in, out);
    EXPECT_EQ(out[0]->type, tc_double);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{0, 0}));
}

} // namespace
