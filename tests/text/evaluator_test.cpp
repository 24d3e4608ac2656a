// The host's evaluation queries, called as str2num calls them: the text in a
// two-word block, the result value in the first word of a 32-byte block,
// handed back for release. Behind them is zv's own evaluator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "library.hpp"
#include "print.hpp"
#include "session.hpp"
#include "zv/error_text.hpp"
#include "zenvol/text_evaluator.hpp"
#include "zenvol/zenvol.hpp"

using namespace zenvol;

namespace {

// The printed value, or "none" for a text that gives no value.
std::string eval(const std::string& text)
{
    const void* in[2] = {text.c_str(), nullptr};
    std::uint64_t out[4] = {0, 0, 0, 0};
    EXPECT_TRUE(R5MQueryInplace("evalc_internal", in, out));
    const auto* v = reinterpret_cast<const zo_obj*>(out[0]);
    EXPECT_NE(v, nullptr);
    std::string s = v && v->type != tc_none ? zv::print(*v) : "none";
    EXPECT_TRUE(R5MQuery("evalc_internal_destroy", out));
    EXPECT_EQ(out[0], 0u);
    return s;
}

using table = std::vector<std::pair<const char*, const char*>>;

// zv's evaluator calls the library's builtins ([a b] is horzcat, a:b colon).
class Evaluator : public ::testing::Test {
    zv::library lib_;
};

void expect_values(const table& cases)
{
    for (const auto& [text, want] : cases)
        EXPECT_EQ(eval(text), want) << text;
}

TEST_F(Evaluator, RowsElementsAndNumbers)
{
    expect_values({
        {"[3];", "3"},
        {"[1 2 3];", "[1 2 3]"},
        {"[1,2;3,4];", "[1 2;3 4]"},
        {"[1 2;3 4;];", "[1 2;3 4]"},
        {"[1 2\n3 4];", "[1 2;3 4]"},
        {"[;;1;;];", "1"},
        {"[1, 2,];", "[1 2]"},
        {"[1, ;2];", "[1;2]"},
        {"[];", "[]"},
        {"[ ];", "[]"},
        {"[;];", "[]"},
        {"  [1]  ;  ", "1"},
        {"[1]", "1"},
        {"[1.5e3 .5 5. 2E-1 1e+2];", "[1500 0.5 5 0.2 100]"},
        {"[1e400 -1e400 1e-400];", "[Inf -Inf 0]"},
        {"[Inf -inf NaN nan];", "[Inf -Inf NaN NaN]"},
        {"[pi];", "3.141592653589793"},
        {"[\t1\t2\r];", "[1 2]"},
    });
}

TEST_F(Evaluator, SignsAfterBlanksStartElements)
{
    expect_values({
        {"[1 -2];", "[1 -2]"},
        {"[1 - 2];", "-1"},
        {"[1 -  2];", "-1"},
        {"[1- 2];", "-1"},
        {"[1-2];", "-1"},
        {"[1 +2];", "[1 2]"},
        {"[1 + 2];", "3"},
        {"[1 -(2)];", "[1 -2]"},
        {"[(1 -2)];", "-1"},
        {"[1 - -2];", "3"},
        {"[2 * 3];", "6"},
        {"[2 *-3];", "-6"},
        {"[2 ^ 2];", "4"},
        {"[-1 -2 -3];", "[-1 -2 -3]"},
        {"[1 2i];", "[1+0i 0+2i]"},
        {"[1 +2i];", "[1+0i 0+2i]"},
        {"[1 + 2i];", "1+2i"},
    });
}

TEST_F(Evaluator, Arithmetic)
{
    expect_values({
        {"[1+2*3];", "7"},
        {"[(1+2)*3];", "9"},
        {"[-2^2];", "-4"},
        {"[2^3^2];", "64"},
        {"[2^-1];", "0.5"},
        {"[8/2/2];", "2"},
        {"[1/0 -1/0 0/0];", "[Inf -Inf NaN]"},
        {"[--3];", "3"},
        {"[+-+3];", "-3"},
        {"[(-8)^(1/3)];", "1+1.732050807568877i"},
        {"[(-2)^2];", "4"},
        {"[3i 4j 1i*1i];", "[0+3i 0+4i -1+0i]"},
        {"[i j];", "[0+1i 0+1i]"},
        {"[(1+2i)*(3-1i)];", "5+5i"},
        {"[(1+2i)/2];", "0.5+1i"},
        {"[1+0i];", "1+0i"},
        {"[1+0*i];", "1"},
        {"[2i*2i];", "-4"},
        {"[true false];", "logical([1 0])"},
        {"[true];", "true"},
        {"[true 2];", "[1 2]"},
        {"[-true];", "-1"},
        {"[true+true];", "2"},
        {"[Inf*0];", "NaN"},
        {"['a'+1];", "98"},
    });
}

TEST_F(Evaluator, RangesCallsAndNestedBrackets)
{
    expect_values({
        {"[1:3];", "[1 2 3]"},
        {"[[1 2 3]];", "[1 2 3]"},
        {"[[1 2];[3 4]];", "[1 2;3 4]"},
        {"[0:2:4, 9];", "[0 2 4 9]"},
        {"[numel('abc') zeros(1, 2)];", "[3 0 0]"},
        {"[{1, 'a'}];", "{1, 'a'}"},
        {"[cellfun(@(x) 2*x, {1, 2})];", "[2 4]"},
        {"[1 2 3]; ;", "[1 2 3]"},
    });
}

TEST_F(Evaluator, SyntaxErrorsGiveNoValue)
{
    const char* bad[] = {
        "[abc+];", "[1 2;3];", "[1];[2];", "[1]];", "[1]; x", "1 2", "[1 2", "[1,,2];", "[,1];", "[2pi];",
        "[1e];", "[1.2.3];", "[()];", "[(1];", "[1)];", "[nosuch(1)];", "[1 2]3;", "[1+];", "[*2];",
        "[1 ' 2];", "", "[1\x00];", "[1 2", "[1 + 'ab' + [1 2 3]];", "[zeros(1e6, 1e6)];",
    };
    for (const char* text : bad)
        EXPECT_EQ(eval(text), "none") << text;
    // Nesting deep enough to exhaust the stack is a syntax error, not a crash.
    EXPECT_EQ(eval("[" + std::string(100000, '(') + "1" + std::string(100000, ')') + "];"), "none");
    EXPECT_EQ(eval("[" + std::string(150, '(') + "1" + std::string(150, ')') + "];"), "1");
    EXPECT_EQ(eval("[" + std::string(100000, '-') + "1];"), "none");
    EXPECT_EQ(eval("[" + std::string(300, '-') + "1];"), "1");
    // Anonymous functions that call themselves without end meet the same bound.
    EXPECT_EQ(eval("[cellfun(@(g) g(g), {@(g) g(g)})];"), "none");
}

TEST_F(Evaluator, OneExpressionInAWorkspaceOfItsOwnWithoutPlugins)
{
    // Text is one expression: no second statement, no assignment.
    for (const char* text : {"[1];[2];", "[x] = size(1);", "x = 1", "[1]; nosuch"})
        EXPECT_EQ(eval(text), "none") << text;
    // Variables of a session are not the text's.
    zv::session s;
    s.run("x = 5;");
    EXPECT_EQ(eval("[x];"), "none");
    // Plug-in functions are out of reach, directly or through a handle.
    EXPECT_EQ(eval("[sympy__pprint(1)];"), "none");
    EXPECT_EQ(eval("[cellfun(@(v) sympy__double2sym(v), {1})];"), "none");
}

TEST_F(Evaluator, QueriesByName)
{
    const void* in[2] = {"[1];", nullptr};
    std::uint64_t out[4] = {0, 0, 0, 0};
    EXPECT_FALSE(R5MQueryInplace("no_such_query", in, out));
    EXPECT_EQ(out[0], 0u);
    EXPECT_FALSE(R5MQuery("no_such_query", out));
    // Releasing an empty block is harmless.
    EXPECT_TRUE(R5MQuery("evalc_internal_destroy", out));
}

zo_obj evaluate_with_zv(const char* text)
{
    W v = zv::session::evaluate_expression(text);
    return v ? *v : zo_obj();
}

TEST_F(Evaluator, WithoutAnEvaluatorTheQueryFails)
{
    registry::set_text_evaluator(nullptr);
    const void* in[2] = {"[1];", nullptr};
    std::uint64_t out[4] = {0, 0, 0, 0};
    EXPECT_FALSE(R5MQueryInplace("evalc_internal", in, out));
    EXPECT_EQ(out[0], 0u);
    zv::session s;
    EXPECT_EQ(zv::testing::error_text(s, "str2num('1')"), "调用 evalc_internal 失败。");
    registry::set_text_evaluator(&evaluate_with_zv);
    EXPECT_EQ(s.eval("str2num('1')"), "1\n");
}

} // namespace
