// The interpreter's calling conventions, seen from fake builtins.
#include <gtest/gtest.h>

#include "print.hpp"
#include "session.hpp"
#include "zv/error_text.hpp"
#include "zv/scoped_builtin.hpp"

using namespace zenvol;

namespace {

// What the last fake call saw.
struct seen_call {
    Ins in;
    Outs out;                   // the slots as passed
    std::vector<int> out_types; // their values' types on entry
    bool void_slot = false;     // slot 0 held the void placeholder on entry
    bool void_target = false;   // input 0 held it on entry
    std::size_t nout = 0;
};
seen_call last;
int calls = 0;

void record(Ins& in, Outs& out)
{
    ++calls;
    last.in = in;
    last.out = out;
    last.out_types.clear();
    for (const W& o : out)
        last.out_types.push_back(o->type);
    last.void_slot = !out.empty() && out[0]->is_void() && out[0]->get<void_payload>().flags() == 1;
    last.void_target = !in.empty() && in[0]->is_void();
    last.nout = out.size();
}

// Writes the number of inputs into every slot it gets, 10, 20, ... for slots 2, 3.
void probe(Ins& in, Outs& out)
{
    record(in, out);
    for (std::size_t k = 0; k < out.size(); ++k)
        *out[k] = zo_obj(static_cast<double>(in.size() + 10 * k));
}

// Replaces the slot's pointer instead of writing into its value.
void replacing(Ins& in, Outs& out)
{
    record(in, out);
    out[0] = std::make_shared<zo_obj>(42.0);
}

void silent(Ins& in, Outs& out) { record(in, out); }

// A stand-in of the subscript builtins: reads give the subscripts as a cell;
// writes store the value into input 0 (the variable's own object).
void fake_index(Ins& in, Outs& out)
{
    record(in, out);
    if (out.empty()) {
        auto& target = const_cast<zo_obj&>(*in[0]);
        target.copy_on_write();
        target = *in.back();
        return;
    }
    auto* c = new cell_array(1, static_cast<long>(in.size()) - 1);
    for (std::size_t k = 1; k < in.size(); ++k)
        (*c)[static_cast<long>(k) - 1] = std::make_shared<zo_obj>(*in[k]);
    *out[0] = zo_obj(tc_cell, c);
}

// In-place builtins that take one untouched slot (brace_set, setfield_inplace).
void fake_in_place_one_slot(Ins& in, Outs& out)
{
    record(in, out);
    if (out.size() != 1)
        throw std::invalid_argument("one slot expected");
    auto& target = const_cast<zo_obj&>(*in[0]);
    target = *in.back();
}

// A comma-separated list of two values.
void fake_list(Ins& in, Outs& out)
{
    record(in, out);
    *out[0] = zo_obj(tc_variable_list, new VariableList({std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(2.0)}));
}

// Calls of the in-place builtins of a chained left side, in order: "name(inputs)".
std::vector<std::string> journal;

std::string call_text(const char* name, const Ins& in)
{
    std::string t = std::string(name) + "(";
    for (std::size_t k = 0; k < in.size(); ++k)
        t += (k ? ", " : "") + (in[k]->is_void() ? std::string("<void>") : zv::print(*in[k]));
    return t + ")";
}

zo_obj& target_of(Ins& in) { return const_cast<zo_obj&>(*in[0]); }

// Stand-ins of the brace and field builtins on cells and scalar structs, one numeric subscript.
void lhs_brace_read(Ins& in, Outs& out)
{
    journal.push_back(call_text("brace_get_lhs", in));
    if (in[0]->type != tc_cell)
        return;
    const auto& c = in[0]->get<cell_array>();
    long i = static_cast<long>(in[1]->as_double()) - 1;
    if (i < c.numel())
        *out[0] = *c[i];
}

void lhs_brace_set(Ins& in, Outs&)
{
    journal.push_back(call_text("brace_set", in));
    zo_obj& c = target_of(in);
    c.copy_on_write();
    long i = static_cast<long>(in[1]->as_double()) - 1;
    auto& cell = c.get<cell_array>();
    if (i >= cell.numel())
        cell.conservative_resize(1, i + 1);
    cell[i] = std::make_shared<zo_obj>(*in.back());
}

void lhs_setfield(Ins& in, Outs&)
{
    journal.push_back(call_text("setfield_inplace", in));
    zo_obj& s = target_of(in);
    if (s.type != tc_struct)
        s.reset(tc_struct);
    s.copy_on_write();
    s.get<structure>().set_field(in[1]->as_string(), std::make_shared<zo_obj>(*in.back()));
}

void lhs_merge(Ins& in, Outs&)
{
    journal.push_back(call_text("struct_set_merge", in));
    target_of(in) = *in.back();
}

void lhs_block(Ins& in, Outs& out)
{
    journal.push_back(call_text(out.empty() ? "block=" : "block", in));
    fake_index(in, out);
}

// References to the elements a numeric subscript names, growing the cell as a row.
void lhs_refs(Ins& in, Outs& out)
{
    journal.push_back(call_text("brace_get_ref", in));
    zo_obj& c = target_of(in);
    if (c.is_void())
        c.reset(tc_cell);
    c.copy_on_write();
    auto& cell = c.get<cell_array>();
    const auto& subs = in[1]->get<matrix<double>>();
    long top = static_cast<long>(*std::max_element(subs.begin(), subs.end()));
    if (top > cell.numel())
        cell.conservative_resize(1, top);
    std::vector<W> refs;
    for (double x : subs)
        refs.push_back(cell[static_cast<long>(x) - 1]);
    *out[0] = zo_obj(tc_variable_list, new VariableList(refs));
}

using zv::testing::error_text;

class Session : public ::testing::Test {
protected:
    zv::testing::scoped_builtin probe_{"zv_probe", probe};
    zv::testing::scoped_builtin replacing_{"zv_replacing", replacing};
    zv::testing::scoped_builtin silent_{"zv_silent", silent};
    zv::session s;

    void SetUp() override
    {
        last = seen_call{};
        calls = 0;
    }
};

TEST_F(Session, BareCallGetsTheVoidPlaceholder)
{
    EXPECT_EQ(s.eval("zv_probe(1, 2)"), "2\n");
    ASSERT_EQ(last.nout, 1u);
    EXPECT_TRUE(last.void_slot);
    // Nothing written: nothing shown.
    EXPECT_EQ(s.eval("zv_silent(1)"), "");
    EXPECT_TRUE(s.last_results().empty());
}

TEST_F(Session, ValueNeededGetsOneFreshSlot)
{
    EXPECT_EQ(s.eval("x = zv_probe(5)"), "x = 1\n");
    ASSERT_EQ(last.nout, 1u);
    EXPECT_EQ(last.out_types[0], tc_none);
    // As an argument, too; a value it does not return is an error.
    calls = 0;
    EXPECT_THROW(s.run("zv_probe(zv_silent(1))"), zv::error);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(last.nout, 1u);
    EXPECT_EQ(last.out_types[0], tc_none);
    try {
        s.run("y = zv_silent()");
    } catch (const zv::error& e) {
        EXPECT_STREQ(e.what(), "'zv_silent' 没有返回值。");
        EXPECT_TRUE(e.in_last_statement());
    }
    EXPECT_EQ(s.get("y"), nullptr);
}

TEST_F(Session, SeveralOutputsGetDistinctSlots)
{
    EXPECT_EQ(s.eval("[a, ~, c] = zv_probe(7)"), "a = 1\nc = 21\n");
    ASSERT_EQ(last.nout, 3u);
    EXPECT_NE(last.out[0].get(), last.out[1].get());
    EXPECT_NE(last.out[1].get(), last.out[2].get());
    EXPECT_EQ(s.get("b"), nullptr);
    try {
        s.run("[a, b] = zv_silent()");
        ADD_FAILURE();
    } catch (const zv::error& e) {
        EXPECT_STREQ(e.what(), "'zv_silent' 没有返回第 1 个输出。");
    }
}

TEST_F(Session, ResultsAreReadFromTheSlotsAfterTheCall)
{
    EXPECT_EQ(s.eval("x = zv_replacing()"), "x = 42\n");
    EXPECT_EQ(s.eval("zv_replacing()"), "42\n");
}

TEST_F(Session, InputsAreFreshObjectsSharingTheVariablesPayload)
{
    s.run("x = [1 2 3];");
    W var = s.variable_object("x");
    s.run("zv_probe(x, x);");
    ASSERT_EQ(last.in.size(), 2u);
    EXPECT_NE(last.in[0].get(), var.get());
    EXPECT_NE(last.in[0].get(), last.in[1].get());
    EXPECT_EQ(last.in[0]->payload, var->payload);
    // A stored result is its own object too.
    s.run("y = x;");
    EXPECT_NE(s.variable_object("y").get(), var.get());
}

TEST_F(Session, AssignmentPassesTheVariablesOwnObjectAndNoSlots)
{
    zv::testing::scoped_builtin block("block", fake_index);
    s.run("x = [1 2 3]; y = x;");
    W var = s.variable_object("x");
    EXPECT_EQ(s.eval("x(2) = 7"), "x = 7\n");
    ASSERT_EQ(last.in.size(), 3u);
    EXPECT_EQ(last.nout, 0u);
    EXPECT_EQ(last.in[0].get(), var.get());
    EXPECT_NE(last.in[2].get(), var.get());
    EXPECT_EQ(s.variable_object("x").get(), var.get());
    EXPECT_EQ(zv::print(*s.get("y")), "[1 2 3]"); // the copy-on-write kept y
    // The right side is never input 0, even when it is the variable itself.
    s.run("x(1) = x;");
    EXPECT_NE(last.in[2].get(), last.in[0].get());
    // Deletion passes the 0x0 double.
    s.run("x(1) = [];");
    EXPECT_EQ(zv::print(*last.in[2]), "[]");
}

TEST_F(Session, AssignmentToAnUndefinedVariablePassesAFreshPlaceholder)
{
    zv::testing::scoped_builtin block("block", fake_index);
    EXPECT_EQ(s.eval("z(3) = 'a'"), "z = 'a'\n");
    ASSERT_EQ(last.in.size(), 3u);
    EXPECT_TRUE(last.void_target);
    EXPECT_EQ(s.variable_object("z").get(), last.in[0].get());
    // A builtin that leaves it undefined stores nothing.
    zv::testing::scoped_builtin quiet("block", silent);
    EXPECT_EQ(s.eval("w(1) = 1"), "");
    EXPECT_EQ(s.get("w"), nullptr);
}

TEST_F(Session, SubscriptsColonAndEnd)
{
    zv::testing::scoped_builtin block("block", fake_index);
    s.run("A = zeros(2,3,4);");
    EXPECT_EQ(s.eval("A(end)"), "{24}\n");
    EXPECT_EQ(s.eval("A(end, end)"), "{2, 12}\n");
    EXPECT_EQ(s.eval("A(:, end, end)"), "{':', 3, 4}\n");
    EXPECT_EQ(s.eval("A(1, 1, 1, end)"), "{1, 1, 1, 1}\n");
    // end measures the innermost subscripted value, also inside a call.
    s.run("B = zeros(1,5);");
    EXPECT_EQ(s.eval("A(zv_probe(B(end)), end)"), "{1, 12}\n");
    EXPECT_THROW(s.run("zv_probe(end)"), zv::error);
}

TEST_F(Session, BracesAndFieldsUseTheirBuiltins)
{
    zv::testing::scoped_builtin brace_get("brace_get", fake_index);
    zv::testing::scoped_builtin brace_set("brace_set", fake_in_place_one_slot);
    zv::testing::scoped_builtin getfield("getfield", fake_index);
    zv::testing::scoped_builtin setfield("setfield_inplace", fake_in_place_one_slot);
    s.run("c = {1};");
    EXPECT_EQ(s.eval("c{1, end}"), "{1, 1}\n");
    EXPECT_EQ(last.nout, 1u);
    W var = s.variable_object("c");
    EXPECT_EQ(s.eval("c{2} = 5"), "c = 5\n");
    EXPECT_EQ(last.in[0].get(), var.get());
    ASSERT_EQ(last.nout, 1u);
    EXPECT_EQ(last.out_types[0], tc_none);
    s.run("s = 1;");
    EXPECT_EQ(s.eval("s.a.b"), "{'a', 'b'}\n");
    EXPECT_EQ(s.eval("n = 'f'; s.(n)"), "{'f'}\n");
    EXPECT_EQ(s.eval("t.x.y = 1"), "t = 1\n");
    ASSERT_EQ(last.in.size(), 4u);
    EXPECT_TRUE(last.void_target);
    EXPECT_EQ(zv::print(*last.in[1]) + zv::print(*last.in[2]), "'x''y'");
    EXPECT_EQ(last.nout, 1u);
}

TEST_F(Session, MissingSubscriptBuiltinsAreNamed)
{
    zv::session fresh;
    auto message = [&](const std::string& program) { return error_text(fresh, program); };
    if (!lookup_builtin_function("block")) {
        EXPECT_EQ(message("x = 1; x(1)"), "A(...) 索引 需要内置函数 'block'，但它未注册。");
    }
    if (!lookup_builtin_function("horzcat")) {
        EXPECT_EQ(message("[1 'a']"), "这些值的串联 [...] 需要内置函数 'horzcat'，但它未注册。");
    }
    EXPECT_EQ(message("nosuch(1)"), "未定义函数或变量 'nosuch'。");
}

TEST_F(Session, CommaSeparatedListsSpread)
{
    zv::testing::scoped_builtin brace_get("brace_get", fake_list);
    s.run("c = {};");
    EXPECT_EQ(s.eval("c{:}"), "1\n2\n");
    EXPECT_EQ(s.eval("zv_probe(0, c{:})"), "3\n");
    EXPECT_EQ(s.eval("[a, b] = c{:}"), "a = 1\nb = 2\n");
    EXPECT_EQ(s.eval("{c{:}}"), "{1, 2}\n");
    EXPECT_EQ(s.eval("[c{:}]"), "[1 2]\n");
    EXPECT_THROW(s.run("x = c{:}"), zv::error);
}

TEST_F(Session, RangesCallColonWithTwoOrThreeInputs)
{
    zv::testing::scoped_builtin colon("colon", fake_index);
    zv::testing::scoped_builtin block("block", fake_index);
    // The stand-in gives its inputs back, after a copy of the first.
    EXPECT_EQ(s.eval("1:3"), "{3}\n");
    EXPECT_EQ(zv::print(*last.in[0]) + " " + zv::print(*last.in[1]), "1 3");
    EXPECT_EQ(last.nout, 1u);
    EXPECT_EQ(s.eval("0:0.5:2"), "{0.5, 2}\n");
    EXPECT_EQ(last.in.size(), 3u);
    // ':' binds loosest: 1:2+3 is 1:5, and a range in a range's place starts the next.
    s.run("1:2+3;");
    EXPECT_EQ(zv::print(*last.in[1]), "5");
    s.run("-1:-1:-3;");
    EXPECT_EQ(zv::print(*last.in[0]) + " " + zv::print(*last.in[1]) + " " + zv::print(*last.in[2]), "-1 -1 -3");
    // In a subscript, end measures the subscripted value; a bare ':' keeps its meaning.
    s.run("A = zeros(2,5);");
    EXPECT_EQ(s.eval("A(2:end-1)"), "{{9}}\n");
    EXPECT_EQ(s.eval("A(:, 1:end)"), "{':', {5}}\n");
    EXPECT_EQ(s.eval("[1:2]"), "{2}\n");
    EXPECT_EQ(s.eval("zv_probe(1:2, 3)"), "2\n");
}

TEST_F(Session, RangesWithoutColonAreUndefined)
{
    zv::testing::scoped_builtin colon("colon", silent);
    zenvol::unregister_shared_function("colon");
    try {
        s.run("x = 1:3");
        ADD_FAILURE();
    } catch (const zv::error& e) {
        EXPECT_STREQ(e.what(), "未定义函数 'colon'。");
    }
}

class ChainedAssignment : public Session {
protected:
    zv::testing::scoped_builtin brace_get_lhs_{"brace_get_lhs", lhs_brace_read};
    zv::testing::scoped_builtin brace_set_{"brace_set", lhs_brace_set};
    zv::testing::scoped_builtin setfield_{"setfield_inplace", lhs_setfield};
    zv::testing::scoped_builtin merge_{"struct_set_merge", lhs_merge};
    zv::testing::scoped_builtin block_{"block", lhs_block};
    zv::testing::scoped_builtin refs_{"brace_get_ref", lhs_refs};
    void SetUp() override
    {
        Session::SetUp();
        journal.clear();
    }
};

TEST_F(ChainedAssignment, BraceThenFieldReadsAssignsAndStoresBack)
{
    s.run("C = {1, 2};");
    W var = s.variable_object("C");
    EXPECT_EQ(s.eval("C{2}.f = 7"), "C = {1, struct('f', 7)}\n");
    EXPECT_EQ(journal, (std::vector<std::string>{"brace_get_lhs({1, 2}, 2)", "setfield_inplace(2, 'f', 7)",
                                                 "brace_set({1, 2}, 2, struct('f', 7))"}));
    EXPECT_EQ(s.variable_object("C").get(), var.get());
    // An element that does not exist yet reaches the next link undefined.
    journal.clear();
    EXPECT_EQ(s.eval("C{4}.g = 'x'"), "C = {1, struct('f', 7), [], struct('g', 'x')}\n");
    EXPECT_EQ(journal[1], "setfield_inplace(<void>, 'g', 'x')");
}

TEST_F(ChainedAssignment, StructElementsMergeAndFieldsIndex)
{
    // s(2).f = v on an undefined s: the new element goes in through struct_set_merge.
    EXPECT_EQ(s.eval("s(2).f = 5"), "s = struct('f', 5)\n");
    EXPECT_EQ(journal, (std::vector<std::string>{"setfield_inplace(<void>, 'f', 5)",
                                                 "struct_set_merge(<void>, 2, struct('f', 5))"}));
    // s.a(2) = v: the field's value is indexed, then stored back; end measures the field.
    journal.clear();
    s.run("t.a = [1 2 3];");
    journal.clear();
    s.run("t.a(end) = 9;");
    EXPECT_EQ(journal, (std::vector<std::string>{"block=([1 2 3], 3, 9)", "setfield_inplace(struct('a', [1 2 3]), 'a', 9)"}));
}

TEST_F(ChainedAssignment, ListAssignmentThroughReferences)
{
    s.run("C = {0};");
    EXPECT_EQ(s.eval("[C{[1 2]}] = zv_probe(0)"), "C = {1, 11}\n");
    EXPECT_EQ(last.nout, 2u);
    EXPECT_EQ(journal.front(), "brace_get_ref({0}, [1 2])");
    // Names and references together; an undefined variable starts as the placeholder.
    journal.clear();
    EXPECT_EQ(s.eval("[a, D{2}, ~] = zv_probe(0)"), "a = 1\nD = {[], 11}\n");
    EXPECT_EQ(journal.front(), "brace_get_ref(<void>, 2)");
    // A right side that fails leaves every variable as it was.
    EXPECT_THROW(s.run("[C{[1 3]}] = zv_silent()"), zv::error);
    EXPECT_EQ(zv::print(*s.get("C")), "{1, 11}");
    EXPECT_THROW(s.run("[E{1}] = zv_silent()"), zv::error);
    EXPECT_EQ(s.get("E"), nullptr);
}

TEST_F(Session, ChainedLeftSidesNeedTheirBuiltins)
{
    zv::testing::scoped_builtin lhs("brace_get_lhs", silent);
    zv::testing::scoped_builtin refs("brace_get_ref", silent);
    zenvol::unregister_shared_function("brace_get_lhs");
    zenvol::unregister_shared_function("brace_get_ref");
    auto message = [&](const std::string& program) { return error_text(s, program); };
    if (!lookup_builtin_function("brace_get_lhs")) {
        EXPECT_EQ(message("C = {1}; C{1}.f = 2"), "未定义函数 'brace_get_lhs'。");
    }
    if (!lookup_builtin_function("brace_get_ref")) {
        EXPECT_EQ(message("C = {1}; [C{1}] = zv_probe(1)"), "未定义函数 'brace_get_ref'。");
    }
}

TEST_F(Session, VariablesHideFunctions)
{
    zv::testing::scoped_builtin block("block", fake_index);
    s.run("zv_probe = [1 2];");
    EXPECT_EQ(s.eval("zv_probe(2)"), "{2}\n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last.in.size(), 2u);
    // A named function handle calls its function.
    s.run("f = @zv_probe;");
    s.clear("zv_probe");
    EXPECT_EQ(s.eval("f(1, 2, 3)"), "3\n");
}

TEST_F(Session, MatricesOfOneClassAreBuiltDirectly)
{
    EXPECT_EQ(s.eval("[1 -2; 3 4]"), "[1 -2;3 4]\n");
    EXPECT_EQ(s.eval("[zeros(2,1) ones(2,2)]"), "[0 1 1;0 1 1]\n");
    EXPECT_EQ(s.eval("[zeros(0,3); 1 2 3]"), "[1 2 3]\n");
    EXPECT_EQ(s.eval("['ab'; 'cd']"), "['ab';'cd']\n");
    EXPECT_EQ(s.eval("[\"a\" \"b\"]"), "[\"a\" \"b\"]\n");
    // Not one class: horzcat and vertcat decide.
    zv::testing::scoped_builtin horzcat("horzcat", probe);
    zv::testing::scoped_builtin vertcat("vertcat", replacing);
    EXPECT_EQ(s.eval("[{1} 2 3]"), "3\n");
    EXPECT_EQ(s.eval("[1 2; 'ab']"), "42\n");
    EXPECT_EQ(last.in.size(), 2u);
}

} // namespace
