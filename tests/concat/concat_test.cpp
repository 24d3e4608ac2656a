// Concatenation as other code meets it: the registration order of the
// bracket builtins and their help texts, the plug-in gate and the bracket
// callbacks' inputs and output counts (the engines and the block transfers
// called by name are in concat_kernel_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>

#include "library.hpp"
#include "support/errors.hpp"
#include "support/team_heap.hpp"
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

// The elements of a string, cell or struct result are copied on the calling
// thread however large the blocks: copied by helpers, a text's buffer came
// from the helper's malloc arena, and the values that a cell's or a field's
// elements start with were freed into the helper's lists of small blocks;
// either way the helpers kept what the caller's next result then took anew.
TEST(ConcatEngines, TextsAndValuesLeaveNoHeapWithTheHelpers)
{
    zv::library lib;
    const long n = 500000;
    const W texts = long_text_array(1, n, 4);
    auto values = std::make_shared<cell_array>(dim_vec{1, n});
    auto records = std::make_shared<structure>(1, n);
    matrix<W>& field = records->create_field_table("f");
    const W one = num(1);
    for (long k = 0; k < n; ++k) {
        (*values)[k] = std::make_shared<zo_obj>(*one);
        *field[k] = *one;
    }
    const W parts[] = {texts, std::make_shared<zo_obj>(tc_cell, values), std::make_shared<zo_obj>(tc_struct, records)};
    const auto& text = texts->get<matrix<std::string>>();
    for (const W& part : parts) {
        const std::size_t grown = heap_growth_on_teams([&] {
            const W joined = zv::call("horzcat", {part, part}, 1)[0];
            ASSERT_EQ(joined->type, part->type);
            ASSERT_EQ(joined->base()->dims(), (dim_vec{1, 2 * n}));
            for (long k = 0; k < 2 * n; k += 997) {
                if (part->type == tc_string)
                    ASSERT_EQ(joined->get<matrix<std::string>>()[k], text[k % n]) << k;
                else if (part->type == tc_cell)
                    ASSERT_EQ(joined->get<cell_array>()[k]->as_double(), 1.0) << k;
                else
                    ASSERT_EQ(joined->get<structure>().get_field_table("f")[k]->as_double(), 1.0) << k;
            }
        });
        EXPECT_LT(grown, zvtest::team_heap_slack) << type_str(part->type);
    }
}

} // namespace
