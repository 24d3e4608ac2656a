// A failed match attempt is raised as what it is: memory exhausted as the
// allocation failure every builtin raises, a limit reached with a text that
// names it; only the pattern's own faults are answered by regexp's
// catch-all.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "text/messages.hpp"
#include "text/regex_engine.hpp"

using namespace zenvol;

namespace {

std::string failure_text(int rc)
{
    try {
        raise_match_failure(rc);
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(RegexFailure, EachFailureOfAMatchIsRaisedAsWhatItIs)
{
    EXPECT_EQ(failure_text(PCRE2_ERROR_NOMEMORY), "bad_alloc");
    EXPECT_EQ(failure_text(PCRE2_ERROR_MATCHLIMIT), text_msg::regex_step_limit);
    EXPECT_EQ(failure_text(PCRE2_ERROR_HEAPLIMIT), text_msg::regex_memory_limit);
    EXPECT_EQ(failure_text(PCRE2_ERROR_DEPTHLIMIT), text_msg::regex_memory_limit);
    EXPECT_EQ(failure_text(PCRE2_ERROR_INTERNAL), "正则匹配过程中发生未知错误。");
}

// "passed: " and why. Appended: GCC 12 at -O1 falsely reports the copy of
// `std::string("passed: ") + text` of a constant text as out of bounds.
std::string passed(const char* why)
{
    std::string s = "passed: ";
    s.append(why);
    return s;
}

// What answer_pattern_faults hands to the caller's answer, or what passes it.
std::string answered(void (*work)())
{
    std::string answer = "(not answered)";
    try {
        answer_pattern_faults(work, [&](const char* why) { answer = why; });
    } catch (const std::bad_alloc&) {
        return "passed: bad_alloc";
    } catch (const std::exception& e) {
        return passed(e.what());
    }
    return answer;
}

TEST(RegexFailure, OnlyThePatternsOwnFaultsAreAnswered)
{
    EXPECT_EQ(answered([] {
                  matchData d;
                  std::map<std::string, bool> flags{{"all", true}, {"noemptymatch", true}};
                  regexp_match("abc", "(", d, 0, flags);
              }),
              "正则表达式编译失败，位置 1 : missing closing parenthesis");
    EXPECT_EQ(answered([] { translate_regexp_pattern("\\o"); }), "八进制转义序列 '\\o' 格式不正确。");
    EXPECT_EQ(answered([] { regexp_replace("ab", "b", "x$", 0, {}, 0); }), "invalid replacement string");
    EXPECT_EQ(answered([] { raise_match_failure(PCRE2_ERROR_NOMEMORY); }), "passed: bad_alloc");
    EXPECT_EQ(answered([] { raise_match_failure(PCRE2_ERROR_MATCHLIMIT); }),
              passed(text_msg::regex_step_limit));
    EXPECT_EQ(answered([] {
                  matchData d;
                  std::map<std::string, bool> flags{{"all", true}, {"noemptymatch", true}};
                  regexp_match(std::string(40, 'a'), "(a+)+[bc]", d, 0, flags);
              }),
              passed(text_msg::regex_step_limit));
}

} // namespace
