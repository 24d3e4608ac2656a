// Values nested a million deep, built in C++: the builtins that descend into
// cells and structures, the printer and the invariant checker walk them on a
// flat call stack, and such values die on one.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "invariants.hpp"
#include "library.hpp"
#include "print.hpp"
#include "session.hpp"

using namespace zenvol;

namespace {

constexpr long depth = 1000000;
// Assignment into tables nested this deep ended in a stack overflow; each
// level costs a few microseconds, so the assignments are tested here.
constexpr long table_depth = 100000;

W scalar_cell(W inner)
{
    auto* c = new cell_array(1, 1);
    (*c)[0] = std::move(inner);
    return std::make_shared<zo_obj>(tc_cell, c);
}

W scalar_struct(W inner)
{
    auto* s = new structure(1, 1);
    s->set_field("a", std::move(inner));
    return std::make_shared<zo_obj>(tc_struct, s);
}

W nested_cells(W v, long n)
{
    for (long k = 0; k < n; ++k)
        v = scalar_cell(std::move(v));
    return v;
}

// Cells and structures in turn, the outermost a cell.
W nested_cells_and_structs(W v, long n)
{
    for (long k = n - 1; k >= 0; --k)
        v = k % 2 ? scalar_struct(std::move(v)) : scalar_cell(std::move(v));
    return v;
}

W text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }
W string_scalar(const char* s) { return std::make_shared<zo_obj>(std::string(s)); }

std::string repeat(const std::string& s, long n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        out += s;
    return out;
}

// The value under n scalar cells (and, in turn, structures' field a).
const zo_obj& innermost(const zo_obj& v, long n)
{
    const zo_obj* at = &v;
    for (long k = 0; k < n; ++k) {
        if (at->type == tc_cell)
            at = at->get<cell_array>()[0].get();
        else if (at->type == tc_struct)
            at = at->get<structure>().get_field("a").get();
        else
            throw std::logic_error("level " + std::to_string(k) + " is neither a cell nor a structure");
    }
    return *at;
}

std::string error_of(const std::string& name, const std::vector<W>& args)
{
    try {
        zv::call(name, Ins(args.begin(), args.end()));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

class DeepValues : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(DeepValues, StringReadsTheScalarUnderEveryLevel)
{
    Outs r = zv::call("string", {nested_cells(std::make_shared<zo_obj>(2.5), depth)});
    ASSERT_EQ(r[0]->type, tc_string);
    EXPECT_EQ(r[0]->get<matrix<std::string>>()[0], "2.5");
    r = zv::call("string", {nested_cells(text("ab"), depth)});
    EXPECT_EQ(r[0]->get<matrix<std::string>>()[0], "ab");
    // A non-scalar at the bottom names the outer element.
    auto* row = new matrix<double>(1, 2);
    EXPECT_EQ(error_of("string", {nested_cells(std::make_shared<zo_obj>(tc_double, row), depth)}),
              "从元胞数组转化为字符串数组失败。元素 1 无法转化为字符串标量。");
}

TEST_F(DeepValues, ConvertContainedStringsToCharsConvertsAtEveryLevel)
{
    const W input = nested_cells_and_structs(string_scalar("ab"), depth);
    Outs r = zv::call("convertContainedStringsToChars", {input});
    const zo_obj& leaf = innermost(*r[0], depth);
    ASSERT_EQ(leaf.type, tc_char);
    EXPECT_EQ(leaf.as_string(), "ab");
    // The input is left as it was.
    EXPECT_EQ(innermost(*input, depth).type, tc_string);
}

TEST_F(DeepValues, Str2doubleAndDeblankReachTheText)
{
    Outs r = zv::call("str2double", {nested_cells(text("3.5"), depth)});
    EXPECT_EQ(r[0]->get<matrix<double>>()[0], 3.5);
    r = zv::call("deblank", {nested_cells(text("ab  "), depth)});
    EXPECT_EQ(innermost(*r[0], depth).as_string(), "ab");
    EXPECT_EQ(error_of("deblank", {nested_cells(std::make_shared<zo_obj>(1.0), depth)}),
              "输入必须为字符串数组，字符数组，或包含上述两种数据的元胞数组。");
}

TEST_F(DeepValues, QueriesAndFunctionApplicationLookOneLevelDeep)
{
    const W c = nested_cells(text("a"), depth);
    EXPECT_FALSE(zv::call("iscellstr", {c})[0]->as_bool());
    EXPECT_FALSE(zv::call("cellfun", {text("isempty"), c})[0]->as_bool());
    EXPECT_EQ(zv::call("struct2cell", {scalar_struct(c)})[0]->type, tc_cell);
    console_capture capture;
    zv::call("celldisp", {nested_cells(text("a"), 1000)}, 0);
    EXPECT_EQ(capture.out.rfind(repeat("{1,1}", 1000) + " =\n", 0), 0u);
}

TEST_F(DeepValues, PrinterWritesEveryLevel)
{
    EXPECT_EQ(zv::print(*nested_cells(std::make_shared<zo_obj>(1.0), depth)),
              repeat("{", depth) + "1" + repeat("}", depth));
    // struct() spreads a cell value, so a cell field goes in braces once more.
    EXPECT_EQ(zv::print(*nested_cells_and_structs(std::make_shared<zo_obj>(1.0), 4)),
              "{struct('a', {{struct('a', 1)}})}");
    std::string open, close;
    for (long k = 0; k < depth; ++k) {
        const bool cell_below = k + 1 < depth && (k + 1) % 2 == 0;
        open += k % 2 ? (cell_below ? "struct('a', {" : "struct('a', ") : "{";
        close += k % 2 ? (cell_below ? ")}" : ")") : "}";
    }
    std::reverse(close.begin(), close.end());
    EXPECT_EQ(zv::print(*nested_cells_and_structs(text("x"), depth)), open + "'x'" + close);
}

TEST_F(DeepValues, InvariantCheckerWalksEveryLevel)
{
    EXPECT_EQ(zv::check_invariants(*nested_cells_and_structs(text("x"), depth)), "");
    const std::string fault =
        zv::check_invariants(*nested_cells(std::make_shared<zo_obj>(tc_cell, new cell_array(1, 1, W())), depth));
    EXPECT_EQ(fault, repeat("{}(1)", depth + 1) + ": no value object");
}

W nested_tables(long n)
{
    W t = std::make_shared<zo_obj>(1.0);
    for (long k = 0; k < n; ++k)
        t = std::make_shared<zo_obj>(tc_table, new table(std::vector<V>{t}));
    return t;
}

TEST_F(DeepValues, TablesInTablesAreCutAndFlippedOnAFlatStackAndRefusedToJoinPastTheLimit)
{
    const W t = nested_tables(depth);
    Outs r = zv::call("block", {t, std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(":", tc_char)});
    const zo_obj* at = r[0].get();
    for (long k = 0; k < depth; ++k) {
        ASSERT_EQ(at->type, tc_table) << "level " << k;
        ASSERT_EQ(at->get<table>().height(), 1) << "level " << k;
        at = at->get<table>().column(0).get();
    }
    EXPECT_EQ(at->get<matrix<double>>()[0], 1.0);
    EXPECT_EQ(error_of("vertcat", {t, t}), "表中嵌套的表超过 200 层，无法垂直并置。");
    // flipud reverses the rows at every level.
    W two = std::make_shared<zo_obj>(tc_double, new matrix<double>(2, 1));
    two->get<matrix<double>>()[1] = 7;
    for (long k = 0; k < depth; ++k)
        two = std::make_shared<zo_obj>(tc_table, new table(std::vector<V>{two}));
    r = zv::call("flipud", {two});
    at = r[0].get();
    for (long k = 0; k < depth; ++k)
        at = at->get<table>().column(0).get();
    EXPECT_EQ(at->get<matrix<double>>()[0], 7.0);
    // Within the limit the variables join at every level.
    const W shallow = nested_tables(199);
    r = zv::call("vertcat", {shallow, shallow});
    at = r[0].get();
    for (long k = 0; k < 199; ++k) {
        ASSERT_EQ(at->get<table>().height(), 2) << "level " << k;
        at = at->get<table>().column(0).get();
    }
}

W column_of(std::initializer_list<double> values)
{
    auto* m = new matrix<double>(static_cast<long>(values.size()), 1);
    std::copy(values.begin(), values.end(), m->data());
    return std::make_shared<zo_obj>(tc_double, m);
}

// Tables and timetables in turn around v, the outermost a table.
W nested_tabulars(W v, long n)
{
    for (long k = n - 1; k >= 0; --k) {
        const std::vector<V> vars{std::move(v)};
        v = k % 2 ? std::make_shared<zo_obj>(tc_timetable, new timetable(vars))
                  : std::make_shared<zo_obj>(tc_table, new table(vars));
    }
    return v;
}

// The levels from the top that are tables or timetables of the given height
// (a timetable with one row time a row); at is left at the first other value.
long levels_of_height(const zo_obj*& at, long rows)
{
    long levels = 0;
    for (; at->type == tc_table || at->type == tc_timetable; ++levels) {
        const auto& t = at->get<tabular_base>();
        if (t.height() != rows || t.width() != 1)
            break;
        if (at->type == tc_timetable && static_cast<long>(at->get<timetable>().row_names().size()) != rows)
            break;
        at = t.column(0).get();
    }
    return levels;
}

std::vector<double> doubles_of(const zo_obj& v)
{
    const auto& m = v.get<matrix<double>>();
    return {m.data(), m.data() + m.numel()};
}

// u(rows,:) = value through block (no output: an assignment), u changed in place.
void assign_rows(const W& u, W rows, const W& value)
{
    Ins in{u, std::move(rows), std::make_shared<zo_obj>(":", tc_char), value};
    Outs none;
    lookup_builtin_function("block")(in, none);
}

std::string assignment_error(const W& u, W rows, const W& value)
{
    try {
        assign_rows(u, std::move(rows), value);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(DeepValues, TablesInTablesAreAssignedGrownAndDeletedOnAFlatStack)
{
    const W t = nested_tabulars(std::make_shared<zo_obj>(1.0), table_depth);
    const zo_obj* at = t.get();
    ASSERT_EQ(levels_of_height(at, 1), table_depth);

    // A new row at every level: the nested variables take the outer rows.
    W u = std::make_shared<zo_obj>(*t);
    assign_rows(u, std::make_shared<zo_obj>(2.0), t);
    at = u.get();
    EXPECT_EQ(levels_of_height(at, 2), table_depth);
    EXPECT_EQ(doubles_of(*at), (std::vector<double>{1, 1}));
    at = t.get();
    EXPECT_EQ(levels_of_height(at, 1), table_depth) << "the value is left as it was";

    // Past the end, the rows between are fresh.
    W grown = std::make_shared<zo_obj>(*t);
    assign_rows(grown, std::make_shared<zo_obj>(3.0), t);
    at = grown.get();
    EXPECT_EQ(levels_of_height(at, 3), table_depth);
    EXPECT_EQ(doubles_of(*at), (std::vector<double>{1, 0, 1}));

    // t(:,:) = value writes every row.
    W whole = std::make_shared<zo_obj>(*t);
    assign_rows(whole, std::make_shared<zo_obj>(":", tc_char),
                nested_tabulars(std::make_shared<zo_obj>(5.0), table_depth));
    at = whole.get();
    EXPECT_EQ(levels_of_height(at, 1), table_depth);
    EXPECT_EQ(doubles_of(*at), (std::vector<double>{5}));

    // Deleting one row of two cuts every level; deleting the only row
    // empties every level.
    assign_rows(u, std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0)));
    at = u.get();
    EXPECT_EQ(levels_of_height(at, 1), table_depth);
    W once = std::make_shared<zo_obj>(*t);
    assign_rows(once, std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0)));
    at = once.get();
    EXPECT_EQ(levels_of_height(at, 0), table_depth);
    EXPECT_EQ(doubles_of(*at).size(), 0u);
}

TEST_F(DeepValues, AnAssignmentRefusedAtTheBottomOfDeepTablesLeavesTheTarget)
{
    const W t = nested_tabulars(column_of({1, 2}), table_depth);
    // A value of another class at the bottom: its message, from a million levels down.
    auto* c = new cell_array(1, 1);
    (*c)[0] = std::make_shared<zo_obj>(1.0);
    const W cells = nested_tabulars(std::make_shared<zo_obj>(tc_cell, c), table_depth);
    W u = std::make_shared<zo_obj>(*t);
    EXPECT_EQ(assignment_error(u, std::make_shared<zo_obj>(2.0), cells),
              "无法从 cell 转换为 double 。");
    const zo_obj* at = u.get();
    EXPECT_EQ(levels_of_height(at, 2), table_depth);
    EXPECT_EQ(doubles_of(*at), (std::vector<double>{1, 2}));
    // A function handle at the bottom holds one row: growing is refused.
    const W handles = nested_tabulars(std::make_shared<zo_obj>(tc_function_handle, new function_handle("sin", 0)), table_depth);
    u = std::make_shared<zo_obj>(*handles);
    EXPECT_EQ(assignment_error(u, std::make_shared<zo_obj>(2.0), handles),
              "函数句柄作为表变量时，行数必须为 1。");
    at = u.get();
    EXPECT_EQ(levels_of_height(at, 1), table_depth);
    EXPECT_EQ(at->type, tc_function_handle);
}

TEST_F(DeepValues, TablesObjectsAndHandlesNestedDeeplyAreReleasedOnAFlatStack)
{
    W t = std::make_shared<zo_obj>(tc_table, new table(std::vector<V>{std::make_shared<zo_obj>(1.0)}));
    auto meta = std::make_shared<object_meta>("Box", "Box");
    W o = std::make_shared<zo_obj>(tc_object, new object(meta));
    for (long k = 0; k < depth; ++k) {
        t = std::make_shared<zo_obj>(tc_table, new table(std::vector<V>{t}));
        auto* outer = new object(meta);
        outer->properties()["inner"] = o;
        o = std::make_shared<zo_obj>(tc_object, outer);
    }
    t.reset();
    o.reset();
    // Each handle captures the one before it.
    zv::session s;
    s.run("f = @() 1;" + repeat("f = @() f;", depth) + "f = 0;");
    EXPECT_EQ(zv::print(*s.get("f")), "0");
}

} // namespace
