// ismissing: tabular results that replace the slot, table metadata kept, and
// the direct calls with one reused slot that the categorical constructor makes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "queries/values.hpp"

using namespace qt;

namespace {

const double qnan = std::numeric_limits<double>::quiet_NaN();

class IsMissing : public ::testing::Test {
protected:
    zv::library lib;
};

W ismissing(Ins in, Outs& out)
{
    lookup_builtin_function("ismissing")(in, out);
    return out[0];
}

TEST_F(IsMissing, TabularResultIsANewTableWithTheInputsNames)
{
    V t = host("table", {array<double>({2, 1}, {qnan, 1}), cell_column({text(""), text("a")}), text("VariableNames"),
                         cell({text("x"), text("c")}), text("RowNames"), cell({text("r1"), text("r2")})});
    W placeholder = std::make_shared<zo_obj>();
    Outs out{placeholder};
    W r = ismissing({t, text("OutputFormat"), text("tabular")}, out);
    EXPECT_NE(r.get(), placeholder.get()); // the slot points at a new value
    ASSERT_EQ(r->type, tc_table);
    const table& result = r->get<table>();
    EXPECT_EQ(result.col_names(), (std::vector<std::string>{"x", "c"}));
    EXPECT_EQ(result.row_names(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(marks(result.column(0)), "2x1:10");
    EXPECT_EQ(marks(result.column(1)), "2x1:10");

    Outs plain{placeholder};
    EXPECT_EQ(marks(ismissing({t}, plain)), "2x2:1010");
    EXPECT_EQ(plain[0].get(), placeholder.get()); // written into the slot's value
}

TEST_F(IsMissing, SparseVariableGivesSparseColumn)
{
    V t = host("table", {sparse<double>(3, 1, {{1, 0, qnan}}), array<double>({3, 2}, {1, 2, 3, 4, qnan, 6})});
    Outs out{std::make_shared<zo_obj>()};
    W r = ismissing({t, text("OutputFormat"), text("tabular")}, out);
    EXPECT_EQ(marks(r->get<table>().column(0)), "sparse 3x1:(2,1)");
    EXPECT_EQ(marks(r->get<table>().column(1)), "3x1:010");
    Outs logical_out{std::make_shared<zo_obj>()};
    EXPECT_EQ(marks(ismissing({t}, logical_out)), "3x2:010010");
    // With a cell indicator the sparse variable is made full and gets a dense column.
    Outs with_cell{std::make_shared<zo_obj>()};
    W c = ismissing({t, cell({num(qnan)}), text("OutputFormat"), text("tabular")}, with_cell);
    EXPECT_EQ(marks(c->get<table>().column(0)), "3x1:010");
}

TEST_F(IsMissing, TimetableKeepsRowTimesFormatAndZone)
{
    V times = host("datetime", {cell({text("2024-01-01 10:00:00"), text("2024-01-02 10:00:00")}), text("TimeZone"),
                                text("Asia/Tokyo")});
    V tt = host("timetable", {times, array<double>({2, 1}, {1, qnan})});
    Outs out{std::make_shared<zo_obj>()};
    W r = ismissing({tt, text("OutputFormat"), text("tabular")}, out);
    ASSERT_EQ(r->type, tc_timetable);
    const timetable& src = tt->get<timetable>();
    const timetable& got = r->get<timetable>();
    EXPECT_TRUE(got.is_row_names_datetime());
    EXPECT_EQ(got.row_names(), src.row_names());
    EXPECT_EQ(got.format(), src.format());
    icu::UnicodeString zone;
    got.timezone().getID(zone);
    EXPECT_TRUE(zone == icu::UnicodeString("Asia/Tokyo"));
    EXPECT_EQ(marks(got.column(0)), "2x1:01");
}

TEST_F(IsMissing, DirectCallsWithOneReusedSlot)
{
    // The categorical constructor keeps one input and one output slot across calls.
    Ins in{nullptr};
    Outs out{std::make_shared<zo_obj>()};
    const std::vector<std::pair<V, std::string>> cases{
        {row({qnan, 1}), "1x2:10"},
        {array<int8>({1, 3}, {1, 2, 3}), "1x3:000"},
        {sparse<double>(1, 3, {{0, 2, qnan}}), "sparse 1x3:(1,3)"},
        {cell({text("a"), text("")}), "1x2:01"},
        {array<std::string>({2, 1}, {"", "b"}), "2x1:10"},
        {array<logical>({1, 2}, {true, false}), "1x2:00"},
        {sparse<logical>(2, 2, {{0, 0, true}}), "sparse 2x2:"},
    };
    for (const auto& [value, expected] : cases) {
        in[0] = value;
        lookup_builtin_function("ismissing")(in, out);
        EXPECT_EQ(marks(out[0]), expected);
    }
}

TEST_F(IsMissing, SparseDataWithIndicatorIsMadeFullInTheInputs)
{
    V s = sparse<double>(2, 2, {{0, 0, 5}, {1, 1, qnan}});
    Ins in{s, num(5)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("ismissing")(in, out);
    EXPECT_EQ(marks(out[0]), "2x2:1000");
    EXPECT_EQ(in[0]->type, tc_double); // the full copy took the sparse value's place
}

} // namespace

namespace {

// Each pair of classes compares in its own type: integers wrap into wider
// unsigned classes, int64 rounds to double, double data against a complex
// single indicator compares in float.
TEST_F(IsMissing, IndicatorComparisonTypes)
{
    auto one = [](auto x) { return array<decltype(x)>({1, 1}, {x}); };
    const std::vector<std::tuple<V, V, std::string>> cases{
        {array<int8>({1, 3}, {-1, 0, 1}), num(1.5), "1x3:000"},
        {array<int8>({1, 3}, {-1, 0, 1}), one(int8(-1)), "1x3:100"},
        {one(int64((1LL << 53) + 1)), num(9007199254740992.0), "1x1:1"},
        {one(~uint64(0)), num(18446744073709551616.0), "1x1:1"},
        {num(0.1), one(single(0.1f)), "1x1:0"},
        {num(0.1), one(complex_single(0.1f, 0)), "1x1:1"},
        {array<single>({1, 2}, {0.5f, NAN}), num(NAN), "1x2:01"},
        {array<complex_single>({1, 2}, {complex_single(2, 0), complex_single(2, 1)}), one(complex_double(2, 1)), "1x2:01"},
        {array<logical>({1, 2}, {true, false}), one(true), "1x2:10"},
    };
    for (const auto& [data, indicator, expected] : cases)
        EXPECT_EQ(marks(call1("ismissing", {data, indicator})), expected) << expected;
}

} // namespace
