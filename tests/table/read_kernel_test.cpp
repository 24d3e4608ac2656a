// Table reads where a case table cannot look: shared payloads, the input left
// as it was, the assignment and deletion forms of the descriptor (block does
// not reach them yet), the hashed lookups against their plain scans, and the
// row selection of classes zv cannot build (struct arrays, protected and
// ordinal categoricals) or builds too small to stress (sparse).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "support/values.hpp"
#include "table/subscript.hpp"
#include "table/table.hpp"
#include "zenvol/helpers.hpp"

using namespace zenvol;
using zvtest::array;
using zvtest::colon;
using zvtest::num;
using zvtest::text;

namespace {

using names_t = std::vector<std::string>;

// Reads are checked at two depths. Through read, block runs from subscripts to finished table, and
// tests look at payload addresses, names and values. Through describe, only the subscript
// descriptor is built, which covers assignment and deletion without carrying them out. Tests of
// lookups and row selection skip both helpers and call the kernel functions directly, comparing
// the hashed versions with plain scans and cut variables with values worked out by hand or from a
// dense copy.
class TableRead : public ::testing::Test {
protected:
    static W read(Ins in)
    {
        // One slot in the output list asks for one result, and the object in it is only a
        // placeholder. Exceptions from block are not caught here, so they end the calling test.
        Outs out{std::make_shared<zo_obj>()};
        lookup_builtin_function("block")(in, out);
        return out[0];
    }

    // The descriptor as block would build it; the error text when it fails.
    static std::string describe(table_subscript_info& info, const Ins& in, std::uint64_t request)
    {
        try {
            build_table_subscript_info(info, in, request);
        } catch (const std::exception& e) {
            return e.what();
        }
        // An empty text means the descriptor was built. After any other text, callers must not
        // rely on the contents of info.
        return "";
    }
};

// Each variable's value object goes into the table as given, without a copy made here, so tests
// can compare payload addresses later. The names list needs one entry per variable; leaving out
// row_names gives a table without row names.
W make_table(const std::vector<W>& vars, const names_t& names, const names_t& row_names = {})
{
    auto t = std::make_shared<table>(std::vector<V>(vars.begin(), vars.end()));
    t->col_names(names);
    t->row_names() = row_names;
    return std::make_shared<zo_obj>(tc_table, t);
}

// Takes row times in seconds and hands them over in milliseconds, so 2 becomes 2000. Variables are
// named v1, v2 and so on by position.
W make_timetable(const std::vector<double>& seconds, const std::vector<W>& vars)
{
    auto t = std::make_shared<timetable>(std::vector<V>(vars.begin(), vars.end()));
    std::vector<double> ms;
    for (double s : seconds)
        ms.push_back(s * 1000);
    t->set_row_names_by_duration(ms);
    names_t names;
    for (std::size_t k = 0; k < vars.size(); ++k)
        names.push_back("v" + std::to_string(k + 1));
    t->col_names(names);
    return std::make_shared<zo_obj>(tc_timetable, t);
}

// An n-by-1 duration subscript, scaled by 1000 exactly as make_timetable scales its row times.
// Both sides must use the same factor, because a time has to equal a row time to select it.
W durations(const std::vector<double>& seconds)
{
    auto d = std::make_shared<duration>(static_cast<long>(seconds.size()), 1);
    for (std::size_t k = 0; k < seconds.size(); ++k)
        d->data()[static_cast<long>(k)] = seconds[k] * 1000;
    return std::make_shared<zo_obj>(tc_duration, d);
}

// The row count comes from the list, so an empty list gives a 0-by-1 value and not a 0-by-0 one.
W column(std::vector<double> v) { return array<double>({static_cast<long>(v.size()), 1}, v); }

// Three rows by three variables, where zero-based variable k holds 3k+1, 3k+2, 3k+3.
// ReadLeavesItsInputAsItWas recomputes the contents from this formula, so the numbers here cannot
// change alone.
W abc_table()
{
    return make_table({column({1, 2, 3}), column({4, 5, 6}), column({7, 8, 9})}, {"a", "b", "c"}, {"r1", "r2", "r3"});
}

// ---- sharing and the input ------------------------------------------------------------

TEST_F(TableRead, WholeTableSharesThePayload)
{
    W t = abc_table();
    // With a colon on both sides nothing is selected away, so the result must hold the very same
    // payload pointer as the input, not an equal copy.
    W r = read({t, colon(), colon()});
    EXPECT_EQ(r->type, tc_table);
    EXPECT_EQ(r->payload, t->payload);
}

TEST_F(TableRead, ChosenVariablesShareTheirValues)
{
    // The same selection runs on a table and on a timetable. Subscript [2 1 2] with all rows must
    // reuse the source values as they are: result variables 0 and 2 both point at source variable
    // 1, and result variable 1 at source variable 0.
    for (W t : {abc_table(), make_timetable({1, 2, 3}, {column({1, 2, 3}), column({4, 5, 6}), column({7, 8, 9})})}) {
        W r = read({t, colon(), array<double>({1, 3}, {2, 1, 2})});
        ASSERT_EQ(r->type, t->type);
        const auto& from = t->get<tabular_base>();
        const auto& got = r->get<tabular_base>();
        ASSERT_EQ(got.width(), 3);
        EXPECT_EQ(got.column(0)->payload, from.column(1)->payload);
        EXPECT_EQ(got.column(1)->payload, from.column(0)->payload);
        EXPECT_EQ(got.column(2)->payload, from.column(1)->payload);
    }
}

TEST_F(TableRead, RepeatedVariableIsCutOnceAndShared)
{
    W t = abc_table();
    // Choosing rows [3 1] forces new values, so c is cut from {7,8,9} to {9,7}. Because c is asked
    // for twice, both result variables must share that one cut, and the second takes the name c_1
    // since variable names must differ.
    W r = read({t, array<double>({1, 2}, {3, 1}), array<double>({1, 3}, {3, 1, 3})});
    const auto& got = r->get<table>();
    EXPECT_EQ(got.column(0)->payload, got.column(2)->payload);
    EXPECT_NE(got.column(0)->payload, t->get<table>().column(2)->payload);
    EXPECT_EQ(got.col_names(), (names_t{"c", "a", "c_1"}));
}

TEST_F(TableRead, ReadLeavesItsInputAsItWas)
{
    W t = abc_table();
    // Addresses are recorded as well as contents, because a read that replaced a payload with an
    // equal copy would pass a check of values alone.
    const void* payload = t->payload.get();
    std::vector<const void*> vars;
    for (long k = 0; k < 3; ++k)
        vars.push_back(t->get<table>().column(k)->payload.get());
    // Three shapes of read on the same table: repeated rows, a repeated variable, and a row given
    // by name together with a repeated variable. The checks run after each one, so a change made
    // by an early read shows up at once.
    for (Ins in : {Ins{t, array<double>({1, 3}, {3, 1, 3}), colon()}, Ins{t, colon(), array<double>({1, 2}, {3, 3})},
                   Ins{t, text("r2"), array<double>({1, 2}, {2, 2})}}) {
        read(in);
        EXPECT_EQ(t->payload.get(), payload);
        const auto& after = t->get<table>();
        EXPECT_EQ(after.col_names(), (names_t{"a", "b", "c"}));
        EXPECT_EQ(after.row_names(), (names_t{"r1", "r2", "r3"}));
        for (long k = 0; k < 3; ++k) {
            EXPECT_EQ(after.column(k)->payload.get(), vars[static_cast<std::size_t>(k)]);
            const auto& m = after.column(k)->get<matrix<double>>();
            // For k = 1 this expects 4, 5, 6, the contents of b.
            EXPECT_EQ(std::vector<double>(m.begin(), m.end()),
                      (std::vector<double>{3.0 * k + 1, 3.0 * k + 2, 3.0 * k + 3}));
        }
    }
}

// ---- the descriptor's deletion and assignment forms ------------------------------------------

struct form_case {
    const char* what;
    // A function, so that each case builds its argument list only when its turn comes. The lambdas
    // capture the test's local tables by reference, so a case must not outlive the test body that
    // made it.
    std::function<Ins()> inputs;
    // In the cases below, assignments and deletions pass 0, a read with bound checks passes 1 and
    // a read without them passes 2.
    std::uint64_t request;
    // The full expected error text, or empty when the descriptor must be built. When a text is
    // expected, the fields after it are placeholders and are not compared.
    const char* error;
    // Follows which sides are colons: 1 for both, 2 when only the variables are chosen, 3 when
    // only the rows are, 4 when both are.
    std::int32_t mode;
    // The size after the operation. Deleting rows [3 1 3] of three leaves 1 by 3, and assigning to
    // row 5 gives 5 by 3. Deleting with two colons still reports the full 3 by 3.
    long height, width;
    // Not the same as a larger height: on an empty table, t(:,1) with four rows sets it, while
    // t(:,:) with a 4-by-2 value reports height 4 and leaves it false.
    bool grows;
    // Zero-based positions, empty for a side given as a colon. Deletions list each position once
    // in ascending order, so [3 1 3] becomes {0, 2}; assignments keep order and repeats, so [4 1
    // 4] becomes {3, 0, 3}.
    std::vector<long> rows, vars;
};

W empty_double() { return array<double>({0, 0}, {}); }
// Contributes only a row count; the elements stay zero.
W rows_of(long n) { return array<double>({n, 1}, {}); }

TEST_F(TableRead, DescriptorForms)
{
    const W t = abc_table();
    const W empty = make_table({}, {});
    // Time 2 stands in two rows, zero-based 1 and 2, and a subscript must take the first.
    // Assigning at [2 7 2] gives {1, 4, 1}, with the missing 7 appended as row 4. Assigning at [7
    // 7] appends two rows, {4, 5}. Deleting [2 7] removes row 1 alone and passes over the 7.
    const W tt = make_timetable({1, 2, 2, 5}, {column({10, 20, 30, 40})});
    const W v = num(1);
    // New variables may come in any order but must leave no gap: [5 4] on three variables fills 4
    // and 5 and gives width 5, while 5 alone would skip 4 and is an error. A logical subscript
    // longer than the table grows it, so five flags with the first and last set give rows {0, 4}
    // and height 5.
    const std::vector<form_case> cases{
        {"t(:,[2 2]) = []", [&] { return Ins{t, colon(), array<double>({1, 2}, {2, 2}), empty_double()}; }, 0, "",
         2, 3, 2, false, {}, {1}},
        {"t([3 1 3],:) = []", [&] { return Ins{t, array<double>({1, 3}, {3, 1, 3}), colon(), empty_double()}; }, 0,
         "", 3, 1, 3, false, {0, 2}, {}},
        {"t(:,:) = []", [&] { return Ins{t, colon(), colon(), empty_double()}; }, 0, "", 1, 3, 3, false, {}, {}},
        {"t([1 2],[1 2]) = []",
         [&] { return Ins{t, array<double>({1, 2}, {1, 2}), array<double>({1, 2}, {1, 2}), empty_double()}; }, 0,
         "删除行或变量时，至少有一个下标必须为 ':'。", 0, 0, 0, false, {}, {}},
        {"t(4,:) = []", [&] { return Ins{t, num(4), colon(), empty_double()}; }, 0, "索引超出数组元素的边界(3)。", 0,
         0, 0, false, {}, {}},
        {"x(1,:) = [] on an undefined x", [&] { return Ins{zo_obj::make_void(0), num(1), empty_double()}; }, 0,
         "必须从现有变量中删除。", 0, 0, 0, false, {}, {}},
        {"t(1) = []", [&] { return Ins{t, num(1), empty_double()}; }, 0,
         "请始终指定一个行下标和一个变量下标，如 t(rows,vars)。", 0, 0, 0, false, {}, {}},
        {"t(1) = v", [&] { return Ins{t, num(1), v}; }, 0, "请始终指定一个行下标和一个变量下标，如 t(rows,vars)。", 0,
         0, 0, false, {}, {}},
        {"t(5,:) = v", [&] { return Ins{t, num(5), colon(), v}; }, 0, "", 3, 5, 3, true, {4}, {}},
        {"t(2,:) = v", [&] { return Ins{t, num(2), colon(), v}; }, 0, "", 3, 3, 3, false, {1}, {}},
        {"t([true false false false true],:) = v",
         [&] { return Ins{t, array<logical>({1, 5}, {true, false, false, false, true}), colon(), v}; }, 0, "", 3, 5,
         3, true, {0, 4}, {}},
        {"t(:,1) = 4 rows on an empty table", [&] { return Ins{empty, colon(), num(1), rows_of(4)}; }, 0, "", 2, 4, 1,
         true, {}, {0}},
        {"t(:,1) = 0 rows on an empty table", [&] { return Ins{empty, colon(), num(1), rows_of(0)}; }, 0, "", 2, 0, 1,
         false, {}, {0}},
        {"t(:,:) = 4x2 on an empty table", [&] { return Ins{empty, colon(), colon(), array<double>({4, 2}, {})}; }, 0,
         "", 1, 4, 2, false, {}, {}},
        {"t([2 1],:) = 1x5 on an empty table",
         [&] { return Ins{empty, array<double>({1, 2}, {2, 1}), colon(), array<double>({1, 5}, {})}; }, 0, "", 3, 2,
         5, true, {1, 0}, {}},
        {"t(:,[5 4]) = v", [&] { return Ins{t, colon(), array<double>({1, 2}, {5, 4}), v}; }, 0, "", 2, 3, 5, false,
         {}, {4, 3}},
        {"t(2,[4 1 4]) = v", [&] { return Ins{t, num(2), array<double>({1, 3}, {4, 1, 4}), v}; }, 0, "", 4, 3, 4,
         false, {1}, {3, 0, 3}},
        {"t(:,5) = v", [&] { return Ins{t, colon(), num(5), v}; }, 0, "无法创建具有不连续的列索引的表变量。", 0, 0, 0,
         false, {}, {}},
        {"t(0,:) = v", [&] { return Ins{t, num(0), colon(), v}; }, 0, "数组索引必须为正整数或逻辑值。", 0, 0, 0, false,
         {}, {}},
        {"t(:,:) = single([])", [&] { return Ins{t, colon(), colon(), array<single>({0, 0}, {})}; }, 0, "", 1, 3, 3,
         false, {}, {}},
        {"t(:,'z') = v", [&] { return Ins{t, colon(), text("z"), v}; }, 0, "无法识别表列名称 'z'。", 0, 0, 0, false,
         {}, {}},
        {"x(:,'z') = v on an undefined x", [&] { return Ins{zo_obj::make_void(0), colon(), text("z"), v}; }, 0,
         "无法识别表列名称 'z'。", 0, 0, 0, false, {}, {}},
        {"x('r',:) = v on an undefined x", [&] { return Ins{zo_obj::make_void(0), text("r"), colon(), v}; }, 0,
         "无法识别表行名称 'r'。", 0, 0, 0, false, {}, {}},
        {"tt(seconds [2 7 2],:) = v", [&] { return Ins{tt, durations({2, 7, 2}), colon(), v}; }, 0, "", 3, 5, 1,
         true, {1, 4, 1}, {}},
        {"tt(seconds [7 7],:) = v", [&] { return Ins{tt, durations({7, 7}), colon(), v}; }, 0, "", 3, 6, 1, true,
         {4, 5}, {}},
        {"tt(seconds [2 7],:) = []", [&] { return Ins{tt, durations({2, 7}), colon(), empty_double()}; }, 0, "", 3, 3,
         1, false, {1}, {}},
        {"read of t(5,:) without bound checks", [&] { return Ins{t, num(5), colon()}; }, 2, "", 3, 3, 3, false, {4},
         {}},
        {"read of t(5,:)", [&] { return Ins{t, num(5), colon()}; }, 1, "索引超出数组元素的边界(3)。", 0, 0, 0, false,
         {}, {}},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh descriptor per case, so positions or flags from the case before cannot satisfy
        // this one.
        table_subscript_info info;
        const std::string error = describe(info, c.inputs(), c.request);
        EXPECT_EQ(error, c.error);
        // A failed build has no descriptor worth comparing; the text was already checked.
        if (!error.empty())
            continue;
        EXPECT_EQ(info.mode, c.mode);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height_grows, c.grows);
        EXPECT_EQ(info.row_positions, c.rows);
        EXPECT_EQ(info.var_positions, c.vars);
    }
}

TEST_F(TableRead, DeletionValueIsExactlyAZeroByZeroDouble)
{
    const W t = abc_table();
    // Each value misses a 0-by-0 double in one respect: class single, class char, or one column
    // too many. All three must be accepted as ordinary assignments, with no error and no deletion.
    for (W value : {array<single>({0, 0}, {}), array<char>({0, 0}, {}), array<double>({0, 1}, {})}) {
        table_subscript_info info;
        EXPECT_EQ(describe(info, {t, colon(), num(1), value}, 0), "");
        EXPECT_FALSE(info.is_delete);
    }
    // The same subscripts with a real 0-by-0 double, so the value alone decides between deletion
    // and assignment.
    table_subscript_info info;
    EXPECT_EQ(describe(info, {t, colon(), num(1), empty_double()}, 0), "");
    EXPECT_TRUE(info.is_delete);
}

// ---- hashed lookups against the plain scans ----------------------------------------------------

TEST_F(TableRead, HashedNameLookupAgreesWithTheScan)
{
    const auto fast = &lookup_table_names;
    const auto scan = &lookup_table_names_scan;
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // Few distinct names: repeats in both lists, the first match must win.
        std::uniform_int_distribution<int> pick(0, 400);
        // 3000 names drawn from 401 possible ones average more than seven copies each, so a lookup
        // that kept a later row instead of the first would differ from the scan.
        names_t names(3000), given(200);
        for (auto& n : names)
            n = "n" + std::to_string(pick(rng));
        // The remainder folds the draw into n0 to n299, so 350 asks for n50. A name asked for is
        // nearly sure to be in the table, but the draw does not guarantee it.
        for (auto& g : given)
            g = "n" + std::to_string(pick(rng) % 300);
        matrix<int32> a(static_cast<long>(given.size()), 1), b(static_cast<long>(given.size()), 1);
        std::string ea, eb;
        try {
            fast(names, given, a, "无法识别表行名称 '");
        } catch (const std::invalid_argument& e) {
            ea = e.what();
        }
        try {
            scan(names, given, b, "无法识别表行名称 '");
        } catch (const std::invalid_argument& e) {
            eb = e.what();
        }
        // Both versions must agree on failing as well as on the text, which names the missing
        // entry. Positions are compared only when neither threw, since a failed lookup promises
        // nothing about its output.
        EXPECT_EQ(ea, eb);
        if (ea.empty()) {
            EXPECT_EQ(std::vector<int32>(a.begin(), a.end()), std::vector<int32>(b.begin(), b.end()));
        }
    }
}

TEST_F(TableRead, HashedRowTimeMatchAgreesWithTheScan)
{
    const auto fast = &match_row_times;
    const auto scan = &match_row_times_scan;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(11);
    // NaN matches nothing, -0 matches +0, equal times match their first row.
    const std::vector<double> pool{nan, 0.0, -0.0, 1.5, 2.0, -3.0, 1e300, -std::numeric_limits<double>::infinity()};
    auto draw = [&] {
        std::uniform_int_distribution<int> k(0, 80);
        int x = k(rng);
        // Draws 0 to 7 take one of the eight special times, and 8 to 80 give whole multiples from
        // 8000 to 80000. With 81 possible draws for 2000 rows, repeated times are certain.
        return x < static_cast<int>(pool.size()) ? pool[static_cast<std::size_t>(x)] : 1000.0 * x;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<double> rows(2000);
        for (double& r : rows)
            r = draw();
        matrix<double> times(150, 1);
        // In even rounds 8000 becomes 8500, which no row has. NaN, minus infinity and 1e300 are
        // unchanged by the shift, so those special cases are still tried.
        for (double& x : times)
            x = draw() + (round % 2 ? 0.0 : 500.0); // half the rounds mostly miss
        for (bool grow : {false, true}) {
            // The subscript is both input and output: fast puts an int32 matrix of positions in
            // place of this dummy scalar. It is made anew for each grow setting, so a result from
            // the previous call cannot be read by mistake.
            V sub = num(0);
            fast(sub, grow, rows, times);
            const auto& got = sub->get<matrix<int32>>();
            EXPECT_EQ(std::vector<int32>(got.begin(), got.end()), scan(grow, rows, times));
        }
    }
}

// ---- rows of one variable --------------------------------------------------------------------------

TEST_F(TableRead, SparseRowsAgreeWithTheDenseGather)
{
    const auto select = &select_variable_rows_of;
    std::mt19937 rng(3);
    for (int round = 0; round < 30; ++round) {
        // The remainder is taken before the multiplication, so rows run 1, 8, 15 up to 57. Round 8
        // gives 57 rows by 4 columns.
        const long r = 1 + round % 9 * 7, c = 1 + round % 5;
        std::vector<triplet<double>> entries;
        std::uniform_real_distribution<double> u(0, 1);
        for (long j = 0; j < c; ++j)
            for (long i = 0; i < r; ++i)
                if (u(rng) < 0.3)
                    entries.push_back({i, j, 1 + std::floor(u(rng) * 9)});
        W var = zvtest::sparse<double>(r, c, entries);
        // Every fourth round selects no rows and must still give a 0-by-c sparse result. Other
        // rounds make 2r picks from r rows, so some row must repeat.
        std::vector<long> rows(static_cast<std::size_t>(round % 4 == 0 ? 0 : 2 * r));
        std::uniform_int_distribution<long> p(0, r - 1);
        for (long& x : rows)
            x = p(rng);
        W out;
        ASSERT_TRUE(select(var, rows, out));
        ASSERT_EQ(out->type, tc_sparse_double);
        const auto& got = out->get<sparse_matrix<double>>();
        ASSERT_EQ(got.dims(), (dim_vec{static_cast<long>(rows.size()), c}));
        const matrix<double> full = var->get<sparse_matrix<double>>().to_full();
        const matrix<double> result = got.to_full();
        for (long j = 0; j < c; ++j) {
            // Both sides are column-major with different column lengths: the result steps by the
            // number of picks, the source by r.
            for (std::size_t k = 0; k < rows.size(); ++k)
                ASSERT_EQ(result[j * static_cast<long>(rows.size()) + static_cast<long>(k)], full[j * r + rows[k]]);
            // The strict comparison also rules out the same row stored twice in one column, which
            // repeated picks could otherwise cause.
            for (long q = got.jc()[j] + 1; q < got.jc()[j + 1]; ++q)
                ASSERT_LT(got.ir()[q - 1], got.ir()[q]); // compressed: rows ascending
        }
        for (long q = 0; q < got.nnz(); ++q)
            ASSERT_NE(got.pr()[q], 0.0);
    }
}

TEST_F(TableRead, StructRowsKeepEveryFieldInOrder)
{
    auto s = std::make_shared<structure>(dim_vec{3, 1});
    // Created g before f, against alphabetical order, so the result's field list shows whether
    // creation order is kept. The reference to g is used again after f is added, and s has to stay
    // alive for the later payload checks.
    auto& g = s->create_field_table("g");
    auto& f = s->create_field_table("f");
    for (long k = 0; k < 3; ++k) {
        g[k] = num(10.0 + k);
        f[k] = text("x");
    }
    W var = std::make_shared<zo_obj>(tc_struct, s);
    W out;
    // Field g holds 10, 11, 12, so rows {2, 0, 2} must read 12, 10, 12.
    ASSERT_TRUE(select_variable_rows_of(var, {2, 0, 2}, out));
    const auto& got = out->get<structure>();
    EXPECT_EQ(got.dims(), (dim_vec{3, 1}));
    EXPECT_EQ(got.fieldnames(), (names_t{"g", "f"}));
    const auto& gg = got.get_field_table("g");
    EXPECT_EQ(gg[0]->as_double(), 12);
    EXPECT_EQ(gg[1]->as_double(), 10);
    EXPECT_EQ(gg[2]->payload, g[2]->payload); // a new value object sharing the element's payload
    EXPECT_NE(gg[2].get(), g[2].get());

    // Selecting no rows must still keep both field names, which cannot be recovered from elements
    // when there are none.
    ASSERT_TRUE(select_variable_rows_of(var, {}, out));
    EXPECT_EQ(out->get<structure>().dims(), (dim_vec{0, 1}));
    EXPECT_EQ(out->get<structure>().fieldnames(), (names_t{"g", "f"}));
}

TEST_F(TableRead, CategoricalRowsKeepKindAndEveryCategory)
{
    const names_t cats{"", "lo", "mid", "hi"};
    for (int kind : {categorical::plain, categorical::protected_, categorical::ordinal}) {
        auto c = std::make_shared<categorical>(dim_vec{3, 1}, false, &cats, kind);
        c->codes()[0] = 1;
        c->codes()[1] = 0;
        c->codes()[2] = 3;
        W out;
        // Rows {1, 0} of codes 1, 0, 3 give 0, 1. The category list must come back whole although
        // hi is no longer used and mid never was; dropping unused names would shift what the codes
        // refer to.
        ASSERT_TRUE(select_variable_rows_of(std::make_shared<zo_obj>(tc_categorical, c), {1, 0}, out));
        const auto& got = out->get<categorical>();
        EXPECT_EQ(std::vector<int64>(got.codes().begin(), got.codes().end()), (std::vector<int64>{0, 1}));
        EXPECT_EQ(got.category_names(), cats);
        EXPECT_EQ(got.is_protected(), c->is_protected());
        EXPECT_EQ(got.is_ordinal(), c->is_ordinal());
    }
}

TEST_F(TableRead, ManyDimensionsKeepEveryPage)
{
    std::vector<int16> elems(24);
    // Each element equals its linear index. Columns start every 4 elements, so rows 0 and 2 pick 0
    // and 2, then 4 and 6, and so on up to 20 and 22 across all three pages.
    for (int k = 0; k < 24; ++k)
        elems[static_cast<std::size_t>(k)] = static_cast<int16>(k);
    W out;
    ASSERT_TRUE(select_variable_rows_of(array<int16>({4, 2, 3}, elems), {0, 2}, out));
    EXPECT_EQ(out->type, tc_int16);
    const auto& m = out->get<matrix<int16>>();
    EXPECT_EQ(m.dims(), (dim_vec{2, 2, 3}));
    EXPECT_EQ(std::vector<int16>(m.begin(), m.end()), (std::vector<int16>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}));
}

TEST_F(TableRead, TimeValuesKeepZoneAndFormatAlsoWhenEmpty)
{
    auto zoned = std::make_shared<datetime>(2, 1);
    zoned->set_timezone("Asia/Tokyo");
    zoned->set_format("uuuu-MM-dd");
    auto plain = std::make_shared<datetime>(2, 1);
    auto du = std::make_shared<duration>(2, 1);
    du->set_format("mm:ss");
    auto cd = std::make_shared<calendar_duration>(2, 1);
    cd->set_format("md");
    W out;
    // With no rows left, zone and format can only come from the source object itself. The duration
    // and calendar duration below are checked the same way.
    ASSERT_TRUE(select_variable_rows_of(std::make_shared<zo_obj>(tc_datetime, zoned), {}, out));
    icu::UnicodeString id;
    EXPECT_EQ(out->get<datetime>().timezone().getID(id), "Asia/Tokyo");
    EXPECT_EQ(out->get<datetime>().format_utf8(), "uuuu-MM-dd");
    EXPECT_EQ(out->get<datetime>().dims(), (dim_vec{0, 1}));
    // The reverse case: a datetime without a zone must not gain one, nor keep the one from the
    // earlier result held in out.
    ASSERT_TRUE(select_variable_rows_of(std::make_shared<zo_obj>(tc_datetime, plain), {1}, out));
    EXPECT_FALSE(out->get<datetime>().has_timezone());
    ASSERT_TRUE(select_variable_rows_of(std::make_shared<zo_obj>(tc_duration, du), {}, out));
    EXPECT_EQ(out->get<duration>().get_format(), "mm:ss");
    ASSERT_TRUE(select_variable_rows_of(std::make_shared<zo_obj>(tc_calendar_duration, cd), {}, out));
    EXPECT_EQ(out->get<calendar_duration>().get_format(), "md");
}

TEST_F(TableRead, ZonelessTimetableStaysZoneless)
{
    auto t = std::make_shared<timetable>(std::vector<V>{column({1, 2})});
    t->set_row_names_by_datetime({0, 86400000});
    W tt = std::make_shared<zo_obj>(tc_timetable, t);
    // One read cuts rows and the other keeps all rows while choosing a variable, so both ways of
    // carrying row times over are covered. Neither may turn them into durations or add a zone.
    for (Ins in : {Ins{tt, num(2), colon()}, Ins{tt, colon(), num(1)}}) {
        W r = read(in);
        ASSERT_EQ(r->type, tc_timetable);
        EXPECT_TRUE(r->get<timetable>().is_row_names_datetime());
        EXPECT_FALSE(r->get<timetable>().has_timezone());
    }
}

// ---- the host's time zones ---------------------------------------------------------------------------

TEST(TimeZones, UnknownZoneMeansNone)
{
    datetime d(1, 1);
    // A real zone is set first, so that the next call has something to clear; on a fresh object
    // the check would prove nothing. The timetable below follows the same order.
    d.set_timezone("UTC");
    d.set_timezone("Etc/Unknown");
    EXPECT_FALSE(d.has_timezone());
    timetable t;
    t.set_timezone("Europe/Paris");
    t.set_timezone("Etc/Unknown");
    EXPECT_FALSE(t.has_timezone());
    // A name the host does not know is an error, unlike Etc/Unknown, which is accepted and means
    // no zone.
    EXPECT_THROW(t.set_timezone("Nowhere/Atlantis"), std::invalid_argument);
    EXPECT_THROW(d.set_timezone("Nowhere/Atlantis"), std::invalid_argument);
}

TEST(TimeZones, ConsistentUnlessExactlyOneHasAZone)
{
    std::unique_ptr<icu::TimeZone> paris = make_time_zone("Europe/Paris");
    std::unique_ptr<icu::TimeZone> utc = make_time_zone("UTC");
    // ICU owns this object and returns a reference to it, so it must not be deleted, unlike the
    // two zones held by unique_ptr.
    const icu::TimeZone& none = icu::TimeZone::getUnknown();
    // Paris and UTC differ yet count as consistent: only the presence of a zone is compared, and
    // the mixed pairs below fail in either order.
    EXPECT_TRUE(internal::are_timezones_consistent(*paris, *utc));
    EXPECT_TRUE(internal::are_timezones_consistent(none, none));
    EXPECT_FALSE(internal::are_timezones_consistent(*paris, none));
    EXPECT_FALSE(internal::are_timezones_consistent(none, *utc));
}

} // namespace
