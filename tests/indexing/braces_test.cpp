// Brace builtins and struct_set_merge called as the host calls them: the one
// slot brace_set leaves alone, references that brace_set replaces, the
// element brace_get_lhs delivers or withholds, merges of differing fields.
#include "indexing/block_values.hpp"
#include "support/registration.hpp"

using namespace indexing_test;
using zvtest::cell;
using zvtest::text;

namespace {

using Braces = BlockCalls;

// The caller supplies the slot, because some tests start from a default object and others from a
// void one. The inputs are copied as pointers, so writes through input 0 reach the test's own
// variable.
W call_into(const char* name, Ins in, W slot)
{
    Outs out{slot};
    lookup_builtin_function(name)(in, out);
    return out[0];
}

// Works as error_of does, but for a builtin given by name. Outputs are dropped, and a call that
// does not throw gives "(no error)", so a missing refusal shows up as a failed comparison.
std::string error_in(const char* name, Ins in, std::size_t nout)
{
    try {
        Outs out;
        for (std::size_t k = 0; k < nout; ++k)
            out.push_back(std::make_shared<zo_obj>());
        lookup_builtin_function(name)(in, out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Builds a 1-by-n struct array with a single field. The field's table holds one value per struct
// element, at the element's 0-based position.
W struct_of(const char* field, std::vector<double> values)
{
    auto s = std::make_shared<structure>(1, static_cast<long>(values.size()));
    auto& t = s->create_field_table(field);
    for (std::size_t k = 0; k < values.size(); ++k)
        t[static_cast<long>(k)] = num(values[k]);
    return std::make_shared<zo_obj>(tc_struct, s);
}

TEST_F(Braces, OneHelpTextServesBothBuiltins)
{
    EXPECT_EQ(lookup_builtin_function("brace_get"), lookup_builtin_function("builtin::brace_get"));
    EXPECT_EQ(lookup_builtin_function("brace_set"), lookup_builtin_function("builtin::brace_set"));
    const std::string* get = registry::help_text("brace_get");
    const std::string* set = registry::help_text("brace_set");
    ASSERT_NE(get, nullptr);
    ASSERT_NE(set, nullptr);
    // The texts are compared by content, so the two builtins may or may not share one string
    // object.
    EXPECT_EQ(*get, *set);
    EXPECT_EQ(get->rfind("\n{} 花括号取下标。通常用于取出元胞数组的元素。\n", 0), 0u);
    EXPECT_NE(lookup_builtin_function("brace_get_lhs"), nullptr);
    EXPECT_NE(lookup_builtin_function("brace_get_ref"), nullptr);
    // Only some of the builtins have a "builtin::" name: brace_get_ref must not be reachable
    // through one, and brace_get_lhs has no help text.
    EXPECT_EQ(lookup_builtin_function("builtin::brace_get_ref"), nullptr);
    EXPECT_EQ(registry::help_text("brace_get_lhs"), nullptr);
}

TEST_F(Braces, SetWritesThroughInputZeroAndLeavesTheSlot)
{
    W c = cell({num(1), num(2)});
    W other = std::make_shared<zo_obj>(*c); // another variable sharing the cell
    W slot = std::make_shared<zo_obj>();
    // The inputs are a named list because the call changes it: three entries go in and two are
    // left.
    Ins in{c, num(3), num(9)};
    Outs out{slot};
    lookup_builtin_function("brace_set")(in, out);
    EXPECT_EQ(out[0].get(), slot.get());
    EXPECT_EQ(slot->type, tc_none);
    EXPECT_EQ(in.size(), 2u); // the value left the inputs
    // C{3} = 9 grows the 1x2 cell to 1x3. The sharer must stay 1x2, so the cell detaches before it
    // grows.
    EXPECT_EQ(c->base()->dims(), (dim_vec{1, 3}));
    EXPECT_EQ(c->get<cell_array>()[2]->as_double(), 9.0);
    EXPECT_EQ(other->base()->dims(), (dim_vec{1, 2}));

    // brace_set requires exactly one output slot even though it leaves that slot untouched. The
    // inputs here are valid, so the slot count alone causes the refusal.
    EXPECT_EQ(error_in("brace_set", {c, num(1), num(1)}, 0), "输出参数过少。");
    EXPECT_EQ(error_in("brace_set", {c, num(1), num(1)}, 2), "输出参数过多。");
    EXPECT_EQ(error_in("brace_set", {c, num(1)}, 1), "输入参数过少。");
    EXPECT_EQ(error_in("brace_get", {c, num(1)}, 0), "输出参数过少。");
}

TEST_F(Braces, SetReplacesTheElementReferencesStillHold)
{
    W c = cell({num(1), num(2)});
    W refs = call_into("brace_get_ref", {c, num(1)}, std::make_shared<zo_obj>());
    ASSERT_EQ(refs->type, tc_variable_list);
    // held is a second owner of the element object, so it outlives the element's place in the
    // cell.
    W held = refs->get<VariableList>().data()[0];
    EXPECT_EQ(held.get(), c->get<cell_array>()[0].get());
    // The cell must receive a new object for C{1}. Writing 5 into the existing one would change
    // held as well, and every other holder of that reference.
    call_into("brace_set", {c, num(1), num(5)}, std::make_shared<zo_obj>());
    EXPECT_EQ(held->as_double(), 1.0);
    EXPECT_NE(c->get<cell_array>()[0].get(), held.get());
    EXPECT_EQ(c->get<cell_array>()[0]->as_double(), 5.0);
}

TEST_F(Braces, ReferencesAreTheCellsOwnElements)
{
    W c = zo_obj::make_void(1);
    // Asking an undefined variable for references to elements 1 to 3 turns it into a 1x3 cell
    // first, so that there are elements to refer to.
    W refs = call_into("brace_get_ref", {c, array<double>({1, 3}, {1, 2, 3})}, std::make_shared<zo_obj>());
    ASSERT_EQ(c->type, tc_cell);
    EXPECT_EQ(c->base()->dims(), (dim_vec{1, 3}));
    // The list holds the same objects as the cell. Assigning through items[1] below therefore
    // changes C{2} without another call.
    const auto& items = refs->get<VariableList>().data();
    ASSERT_EQ(items.size(), 3u);
    *items[1] = *num(8);
    EXPECT_EQ(c->get<cell_array>()[1]->as_double(), 8.0);

    // Row 1 of a 2x3x4 cell, page after page.
    auto big = std::make_shared<cell_array>(dim_vec{2, 3, 4});
    // Each element holds its own 0-based linear position, so the values read back show directly
    // which elements were picked and in what order.
    for (long k = 0; k < big->numel(); ++k)
        (*big)[k] = num(double(k));
    W b = std::make_shared<zo_obj>(tc_cell, big);
    W row = call_into("brace_get_ref", {b, num(1), colon(), colon()}, std::make_shared<zo_obj>());
    std::vector<double> got;
    for (const W& e : row->get<VariableList>().data())
        got.push_back(e->as_double());
    // With two rows, row 1 sits at the even positions: 0, 2, 4 on the first page, 6, 8, 10 on the
    // second, and so on for 12 of the 24 elements.
    EXPECT_EQ(got, (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}));

    // A last subscript over folded trailing dimensions addresses them as one;
    // it cannot say which of them should grow.
    W folded = call_into("brace_get_ref", {b, num(1), num(5)}, std::make_shared<zo_obj>());
    // Two subscripts see the 2x3x4 cell as 2x12. Column 5 of row 1 is position 0 + 2*4 = 8, within
    // bounds, so the shape stays as it is. Column 13 would need growth and is refused.
    EXPECT_EQ(b->base()->dims(), (dim_vec{2, 3, 4}));
    EXPECT_EQ(folded->get<VariableList>().data()[0]->as_double(), 8.0);
    EXPECT_EQ(error_in("brace_get_ref", {b, num(1), num(13)}, 1), "尝试沿不明确的维度扩展数组。");

    // A failing call may leave an undefined target as an empty cell.
    W u = zo_obj::make_void(1);
    EXPECT_EQ(error_in("brace_get_ref", {u, colon()}, 1),
              "当任何索引是冒号(:)时，不支持对不存在的变量进行逗号分隔列表赋值。请使用显式索引或在执行赋值前先定义变量。");
    EXPECT_EQ(u->type, tc_cell);
    EXPECT_EQ(error_in("brace_get_ref", {c}, 1), "输入参数过少。");
}

TEST_F(Braces, LeftSideDeliversOnlyAnElementThatExists)
{
    W c = cell({num(1), num(2), num(3), num(4)});
    // The four values become [1 3; 2 4], stored column by column, so C{2,2} is 4 and C{1,2} is 3.
    c->get<cell_array>().reshape(dim_vec{2, 2});
    // The slot starts out void, so is_void() afterwards means that no element was delivered.
    auto lhs = [&](Ins in) { return call_into("brace_get_lhs", std::move(in), zo_obj::make_void(1)); };
    EXPECT_EQ(lhs({c, num(2), num(2)})->as_double(), 4.0);
    // Row 3 must not reach C{1,2} through the linear position 3.
    EXPECT_TRUE(lhs({c, num(3), num(1)})->is_void());
    // Column 3 of a 2x2 cell, linear position 5 of four elements, an undefined variable and an
    // empty double array all count as "no such element yet". None of them is an error.
    EXPECT_TRUE(lhs({c, num(1), num(3)})->is_void());
    EXPECT_TRUE(lhs({c, num(5)})->is_void());
    EXPECT_TRUE(lhs({zo_obj::make_void(1), num(1)})->is_void());
    EXPECT_TRUE(lhs({array<double>({0, 0}, {}), num(1)})->is_void());

    // The element comes as a value of its own that shares the payload.
    W e = lhs({c, num(2)});
    EXPECT_NE(e.get(), c->get<cell_array>()[1].get());
    // The result is a different object from the cell's element, but no data is copied: both point
    // to one payload until one of them is written.
    EXPECT_EQ(e->payload, c->get<cell_array>()[1]->payload);

    // error_in would accept any std::exception. Catching std::runtime_error here checks the
    // exception's type too, since another type would escape and fail the test.
    try {
        lhs({c, array<double>({1, 2}, {1, 2})});
        FAIL() << "no error";
    } catch (const std::runtime_error& err) {
        EXPECT_EQ(std::string(err.what()),
                  "花括号 '{}' 索引生成了包含 2 个值的列表，但当它后面紧跟后续索引操作时，必须返回单一值。");
    }
    EXPECT_EQ(error_in("brace_get_lhs", {c, num(1)}, 0), "输出参数过少。");
    // A non-empty double is refused, in contrast to the 0x0 double array above, which passes as a
    // cell without elements.
    EXPECT_EQ(error_in("brace_get_lhs", {num(1), num(1)}, 1), "只能对 cell 类型的变量或外部对象调用花括号索引。");
}

TEST_F(Braces, GetCopiesTheSelectedElements)
{
    W c = cell({num(1), text("a"), array<double>({1, 2}, {2, 3})});
    // One selected element comes back as the value itself, here of class char. Any other count
    // gives a variable list, which is empty when nothing is selected.
    W one = call_into("brace_get", {c, num(2)}, std::make_shared<zo_obj>());
    EXPECT_EQ(one->type, tc_char);
    W all = call_into("brace_get", {c, colon()}, std::make_shared<zo_obj>());
    ASSERT_EQ(all->type, tc_variable_list);
    const auto& items = all->get<VariableList>().data();
    ASSERT_EQ(items.size(), 3u);
    // These are new objects, unlike those of brace_get_ref, so assigning to one does not change
    // the cell.
    EXPECT_NE(items[0].get(), c->get<cell_array>()[0].get());
    W none = call_into("brace_get", {c, array<double>({0, 0}, {})}, std::make_shared<zo_obj>());
    ASSERT_EQ(none->type, tc_variable_list);
    EXPECT_TRUE(none->get<VariableList>().data().empty());
}

TEST_F(Braces, MergeAddsTheFieldsTheTargetLacks)
{
    W s = struct_of("a", {1, 2, 3});
    auto t = std::make_shared<structure>(1, 1);
    t->create_field_table("a")[0] = num(7);
    t->create_field_table("c")[0] = num(8);
    W tv = std::make_shared<zo_obj>(tc_struct, t);
    const void* object = s.get();
    Outs none;
    // Performs s(2) = t, where s has only field a and t has a and c. Field c has to be added to s
    // before the values of element 2 are stored.
    Ins in{s, num(2), tv};
    lookup_builtin_function("struct_set_merge")(in, none);
    EXPECT_EQ(s.get(), object);
    const auto& r = s->get<structure>();
    EXPECT_TRUE(r.isfield("c"));
    EXPECT_EQ(r.get_field_table("a")[1]->as_double(), 7.0);
    EXPECT_EQ(r.get_field_table("c")[1]->as_double(), 8.0);
    // The neighbour of the written element keeps its value, so the merge replaces one element and
    // not the whole table.
    EXPECT_EQ(r.get_field_table("a")[2]->as_double(), 3.0);

    // A field t lacks keeps s's values.
    W u = struct_of("c", {9});
    Ins again{s, num(1), u};
    lookup_builtin_function("struct_set_merge")(again, none);
    // s now has fields a and c, while u has only c. Element 1 takes c = 9 and keeps a = 1; the
    // field u lacks is not cleared.
    EXPECT_EQ(s->get<structure>().get_field_table("a")[0]->as_double(), 1.0);
    EXPECT_EQ(s->get<structure>().get_field_table("c")[0]->as_double(), 9.0);

    // An undefined target becomes a struct in place.
    W v = zo_obj::make_void(1);
    // Writing element 2 of an undefined target makes a 1x2 struct array, with the value 5 at
    // position 1 of the field table.
    Ins fresh{v, num(2), struct_of("a", {5})};
    lookup_builtin_function("struct_set_merge")(fresh, none);
    ASSERT_EQ(v->type, tc_struct);
    EXPECT_EQ(v->base()->dims(), (dim_vec{1, 2}));
    EXPECT_EQ(v->get<structure>().get_field_table("a")[1]->as_double(), 5.0);
}

TEST_F(Braces, MergeRefusals)
{
    const W t = struct_of("a", {1});
    EXPECT_EQ(error_in("struct_set_merge", {t}, 0), "输入参数过少。");
    // The target's class is checked here and the value's class on the next line, so the two
    // messages tell which side was wrong.
    EXPECT_EQ(error_in("struct_set_merge", {num(1), num(1), t}, 0), "暂不支持'double'类型数据的取下标操作。");
    EXPECT_EQ(error_in("struct_set_merge", {t, num(1), num(1)}, 0), "无法从 double 转换为 struct 。");
    // Subscripts (1,2) select one element, but the value has three.
    EXPECT_EQ(error_in("struct_set_merge", {t, num(1), num(2), struct_of("a", {1, 2, 3})}, 0),
              "无法执行赋值，因为左侧的索引与右侧的大小不兼容。");
}

TEST_F(Braces, ProtectedCategoricalsTakeNamesTheyHoldAndAnyCategoricalValue)
{
    const std::vector<std::string> names{"r", "g"};
    auto k = std::make_shared<categorical>(dim_vec{1, 2}, false, &names, categorical::protected_);
    // Codes are indices into category_names(), whose entry 0 stands before the given names. Code 1
    // is therefore "r" and code 2 is "g".
    k->codes()[0] = 1;
    k->codes()[1] = 2;
    W a = std::make_shared<zo_obj>(tc_categorical, k);
    EXPECT_EQ(error_of({a, num(1), text("b")}, 0),
              "无法将新类别 'b' 添加到此分类数组中，因为其类别受到保护。使用 addcats 添加该新类别。");
    // The refused name must leave the codes as they were. Assigning "g", a name the array holds,
    // then changes the first code from 1 to 2.
    EXPECT_EQ(elements(a->get<categorical>().codes()), (std::vector<int64>{1, 2}));
    assign({a, num(1), text("g")});
    EXPECT_EQ(elements(a->get<categorical>().codes()), (std::vector<int64>{2, 2}));

    const std::vector<std::string> other{"b"};
    auto v = std::make_shared<categorical>(dim_vec{1, 1}, false, &other, categorical::plain);
    v->codes()[0] = 1;
    // A categorical value may bring a new category even into a protected array. "b" is appended as
    // the third name, so the value's own code 1 is stored as 3, and the array stays protected.
    assign({a, num(1), std::make_shared<zo_obj>(tc_categorical, v)});
    EXPECT_EQ(a->get<categorical>().category_names(), (std::vector<std::string>{"", "r", "g", "b"}));
    EXPECT_EQ(elements(a->get<categorical>().codes()), (std::vector<int64>{3, 2}));
    EXPECT_TRUE(a->get<categorical>().is_protected());
}

TEST_F(Braces, PlugInValuesGoToThePlugInManager)
{
    auto& manager = internal::plugin_manager::get_instance();
    std::vector<int> seen;
    // Op 29 is answered with the argument count and anything else with null. brace_get and
    // brace_get_lhs both arrive as op 29 and brace_set as op 30, which gives the sequence 29, 29,
    // 30.
    manager.set_handler([&](int op, Ins& args, int&) -> W {
        seen.push_back(op);
        return op == 29 ? num(double(args.size())) : nullptr;
    });
    W p = std::make_shared<zo_obj>(tc_extern, new plugin_payload("p"));
    EXPECT_EQ(call_into("brace_get", {p, num(1), num(2)}, std::make_shared<zo_obj>())->as_double(), 3.0);
    EXPECT_EQ(call_into("brace_get_lhs", {p, num(1)}, zo_obj::make_void(1))->as_double(), 2.0);
    call_into("brace_set", {p, num(1), num(5)}, std::make_shared<zo_obj>());
    EXPECT_EQ(seen, (std::vector<int>{29, 29, 30}));
    EXPECT_EQ(p->type, tc_extern);
    // The handler captures the local vector seen by reference, so it has to be gone from the
    // shared manager before this test returns.
    manager.set_handler({});
    EXPECT_EQ(error_in("brace_get", {p, num(1)}, 1), "brace_get: the plug-in returned no value");
    EXPECT_EQ(error_in("brace_set", {p, num(1), num(1)}, 1), "brace_set: the plug-in did not perform the assignment");
    // brace_get_ref leaves plug-in values alone.
    EXPECT_EQ(error_in("brace_get_ref", {p, num(1)}, 1), "输入参数只能是 cell、zo_void 或者 []。");
}

TEST_F(Braces, DeletingNothingFromACellKeepsEveryElement)
{
    W c = cell({num(1), num(2), num(3)});
    // The copy holds the element pointers, so the comparison after the empty deletion checks that
    // the very same objects remain, in the same order, and not just equal values.
    const std::vector<W> before = c->get<cell_array>().as_std_vector();
    assign({c, array<double>({0, 0}, {}), array<double>({0, 0}, {})});
    EXPECT_EQ(c->get<cell_array>().as_std_vector(), before);
}

} // namespace
