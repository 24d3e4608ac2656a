// Input that is deep or huge: an error or a result, never a crash, and a
// failed statement changes no variable.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "library.hpp"
#include "print.hpp"
#include "session.hpp"
#include "zv/error_text.hpp"
#include "zv/scoped_builtin.hpp"

using namespace zenvol;

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k)
        out += s;
    return out;
}

using zv::testing::error_text;

void first_input(Ins& in, Outs& out) { *out[0] = *in.at(0); }

TEST(Limits, OneNestingLimitForBracketsCallsSignsAndOperators)
{
    zv::testing::scoped_builtin probe("zv_first", first_input);
    zv::session s;
    // 499 levels read and evaluate.
    EXPECT_EQ(s.eval(repeat("[", 499) + "1" + repeat("]", 499)), "1\n");
    EXPECT_EQ(s.eval(repeat("zv_first(", 499) + "2" + repeat(")", 499)), "2\n");
    EXPECT_EQ(s.eval(repeat("-", 499) + "(3)"), "-3\n");
    // Beyond, in every form the reader meets, one error; an unclosed call is
    // refused before the missing ')' could be.
    const std::string deep = "语法错误：表达式嵌套超过 500 层 (第 1 行，";
    for (const std::string& program :
         {repeat("[", 501) + "1" + repeat("]", 501), repeat("zv_first(", 30000), repeat("{", 30000),
          repeat("(", 30000), repeat("-", 100000) + "1", "x = 1; x" + repeat("(1)", 30000),
          "x" + repeat(".a", 30000), "1" + repeat("+1", 100000), "2" + repeat("^2", 100000),
          "1" + repeat(":1", 100000), repeat("zv_first(", 600) + "1" + repeat(")", 600)}) {
        std::string e = error_text(s, program);
        EXPECT_EQ(e.substr(0, deep.size()), deep) << program.substr(0, 40);
    }
}

// Evaluates its text argument in a session of its own: text that calls it again nests evaluations.
void reenter(Ins& in, Outs& out)
{
    zv::session inner;
    inner.run("x = " + in.at(0)->as_string() + ";");
    *out[0] = *inner.get("x");
}

TEST(Limits, EvaluationsNestedThroughBuiltinsShareTheLimit)
{
    zv::testing::scoped_builtin nest("zv_reenter", reenter);
    zv::session s;
    EXPECT_EQ(s.eval("zv_reenter('zv_reenter(''7'')')"), "7\n");
    // A text that evaluates itself without end.
    s.run("t = 'zv_reenter(t)';");
    zv::testing::scoped_builtin self("zv_self", [](Ins&, Outs& out) {
        zv::session inner;
        inner.run("x = zv_self();");
        *out[0] = *inner.get("x");
    });
    EXPECT_EQ(error_text(s, "zv_self()"), "表达式嵌套超过 500 层。");
}

TEST(Limits, DeeplyNestedCellsAndStructsAreReleasedWithoutRecursion)
{
    W c = std::make_shared<zo_obj>(tc_cell, new cell_array(0, 0));
    W st = std::make_shared<zo_obj>(tc_struct, new structure(1, 1));
    for (int k = 0; k < 200000; ++k) {
        auto* outer = new cell_array(1, 1);
        (*outer)[0] = c;
        c = std::make_shared<zo_obj>(tc_cell, outer);
        auto* s = new structure(1, 1);
        s->set_field("next", st);
        st = std::make_shared<zo_obj>(tc_struct, s);
    }
    c.reset();
    st.reset();
    // A comma-separated list of cells, too.
    W inner = std::make_shared<zo_obj>(tc_cell, new cell_array(0, 0));
    for (int k = 0; k < 200000; ++k)
        inner = std::make_shared<zo_obj>(tc_variable_list, new VariableList({inner}));
    inner.reset();
    // Built by statements, printed in full, released when the session goes.
    {
        zv::session s;
        s.run("A = {};" + repeat("A = {A};", 100000));
        EXPECT_EQ(zv::print(*s.get("A")), repeat("{", 100001) + repeat("}", 100001));
    }
}

class OutOfMemory : public ::testing::Test {
protected:
    zv::library lib;
    zv::session s;
};

TEST_F(OutOfMemory, RequestsTooLargeGetOneMessageAndChangeNothing)
{
    s.run("A = [1 2 3];");
    const std::string unknown = "内存不足：请求的内存过大，无法分配。";
    EXPECT_EQ(error_text(s, "A(2147483647,2147483647) = 1"), unknown);
    EXPECT_NE(error_text(s, "A(2147483647,2147483647,2147483647) = 1"), "(no error)");
    EXPECT_EQ(zv::print(*s.get("A")), "[1 2 3]");
    EXPECT_EQ(error_text(s, "B(2147483647,2147483647) = 1"), unknown);
    EXPECT_EQ(s.get("B"), nullptr);
    // Where the host makes the array it knows the size.
    EXPECT_EQ(error_text(s, "Z = zeros(1e7,1e7)"), "内存不足：无法分配 800000000000000 字节。");
    EXPECT_EQ(s.get("Z"), nullptr);
}

TEST(Limits, EveryAllocationAndLengthFailureIsTheOutOfMemoryMessage)
{
    zv::testing::scoped_builtin alloc("zv_alloc", [](Ins&, Outs&) { throw std::bad_alloc(); });
    zv::testing::scoped_builtin length("zv_length", [](Ins&, Outs&) { throw std::length_error("vector::reserve"); });
    zv::testing::scoped_builtin array_length("zv_array_length", [](Ins&, Outs&) { throw std::bad_array_new_length(); });
    zv::session s;
    for (const char* program : {"x = zv_alloc()", "x = zv_length()", "x = zv_array_length()"})
        EXPECT_EQ(error_text(s, program), "内存不足：请求的内存过大，无法分配。") << program;
    EXPECT_EQ(s.get("x"), nullptr);
}

TEST(Limits, LiteralsOfMillionsOfNumbersReadAsOneArray)
{
    std::string row = "x = [";
    for (int k = 0; k < 2000000; ++k)
        row += k % 3 == 0 ? "-1.5 " : "7 ";
    row += "];";
    zv::session s;
    s.run(row);
    const auto& m = s.get("x")->get<matrix<double>>();
    ASSERT_EQ(m.numel(), 2000000);
    EXPECT_EQ(m[0], -1.5);
    EXPECT_EQ(m[1999999], 7);
}

TEST(Limits, CellLiteralsOfManyElementsKeepTheirOrderAndRows)
{
    // Two rows of 200003 literals each, numbers and texts, blank- and
    // comma-separated, with a spread list and an expression among them, and
    // a row that spreads to nothing; the reader keeps such runs in pieces.
    const long n = 200003;
    std::string program = "c = {}; e = {'p', 'q'}; x = {";
    for (int row = 0; row < 2; ++row) {
        for (long k = 0; k < n; ++k) {
            if (k == 70000)
                program += row ? "e{:}, " : "1+1, 'two', ";
            else if (k == 70001)
                continue;
            else if (k % 2)
                program += "'t" + std::to_string(k % 7) + "'" + (k % 3 ? ", " : " ");
            else
                program += std::to_string(k + row) + (k % 5 ? ", " : " ");
        }
        program += row ? "}" : "; c{:}\n";
    }
    program += ";";
    zv::library lib;
    zv::session s;
    s.run(program);
    const auto x = s.get("x");
    ASSERT_EQ(x->type, tc_cell);
    const auto& c = x->get<cell_array>();
    ASSERT_EQ(c.dims(), (dim_vec{2, n}));
    for (int row = 0; row < 2; ++row)
        for (long k : {0L, 1L, 65535L, 65536L, 65537L, 69999L, 70000L, 70001L, 131072L, n - 1}) {
            const zo_obj& e = *c[row + 2 * k];
            if (k == 70000 || k == 70001) {
                const bool text = row || k == 70001;
                ASSERT_EQ(e.type, text ? tc_char : tc_double) << row << " " << k;
                if (text)
                    EXPECT_EQ(e.as_string(), row ? (k == 70000 ? "p" : "q") : "two");
                else
                    EXPECT_EQ(e.as_double(), 2);
            } else if (k % 2) {
                ASSERT_EQ(e.type, tc_char) << row << " " << k;
                EXPECT_EQ(e.as_string(), "t" + std::to_string(k % 7)) << row << " " << k;
            } else {
                ASSERT_EQ(e.type, tc_double) << row << " " << k;
                EXPECT_EQ(e.as_double(), static_cast<double>(k + row)) << row << " " << k;
            }
        }
}

} // namespace
