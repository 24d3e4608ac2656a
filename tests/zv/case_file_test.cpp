// Reading the lines of a case table.
#include <gtest/gtest.h>

#include "cases_runner/case_file.hpp"

namespace {

using zv::cases::parse_line;

TEST(CaseFile, ValuesErrorsAndClauses)
{
    EXPECT_FALSE(parse_line("   "));
    EXPECT_FALSE(parse_line("  # class(1) => 'double'"));

    auto c = parse_line("  class(1) =>   'double'  ");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->program, "class(1)");
    EXPECT_FALSE(c->expects_error);
    EXPECT_EQ(c->values, std::vector<std::string>{"'double'"});
    EXPECT_FALSE(c->warnings);

    // Quotes may hold the markers; ' ; ' splits only at the top level.
    c = parse_line("[a, b] = f('=> !!', \"~~\") => {1, 'a ; b'; 2, 3} ; 'x => y' ; [1 2;3 4]");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->program, "[a, b] = f('=> !!', \"~~\")");
    EXPECT_EQ(c->values, (std::vector<std::string>{"{1, 'a ; b'; 2, 3}", "'x => y'", "[1 2;3 4]"}));

    c = parse_line("f(1) => ");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->values.empty());

    // The error text is taken as it stands; clauses in any order, with escapes.
    c = parse_line("f() !! 参数 'a 不对。 >> x\\ty\\n ~~ w1\\nw2");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->expects_error);
    EXPECT_EQ(c->error, "参数 'a 不对。");
    EXPECT_EQ(c->warnings, "w1\nw2");
    EXPECT_EQ(c->console, "x\ty\n");
}

TEST(CaseFile, MalformedLinesBecomeFailingCases)
{
    EXPECT_NE(parse_line("class(1)")->malformed, "");
    EXPECT_NE(parse_line("=> 1")->malformed, "");
    EXPECT_NE(parse_line("f() => 1 ~~ a ~~ b")->malformed, "");
}

} // namespace
