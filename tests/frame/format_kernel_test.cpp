// Message formatting and catalogue lookups.
#include <gtest/gtest.h>

#include <libintl.h>

#include "frame/format.hpp"
#include "support/test_catalogue.hpp"
#include "zenvol/zenvol.hpp"

using namespace zenvol;

namespace {

TEST(SprintfToString, EdgeCases)
{
    EXPECT_EQ(sprintf_to_string(""), "");
    EXPECT_EQ(sprintf_to_string("100%% sure"), "100% sure");
    EXPECT_EQ(sprintf_to_string("%2$s-%1$s", "a", "b"), "b-a");
    EXPECT_EQ(sprintf_to_string("%s{%ld,%ld}", "c", 2L, 3L), "c{2,3}");
    std::string longname(5000, 'x');
    std::string text = sprintf_to_string("field '%s' is missing", longname.c_str());
    EXPECT_EQ(text, "field '" + longname + "' is missing");
}

TEST(SprintfToString, NegativeCountFailsWithLengthError)
{
    // An invalid wide character makes the C library report a formatting error.
    const wchar_t bad[] = {static_cast<wchar_t>(0x7fffffff), 0};
    EXPECT_THROW(sprintf_to_string("%ls", bad), std::length_error);
}

// The library looks its texts up in the catalogue that the host selects.
class Catalogue : public zv::testing::catalogue_language {};

TEST_F(Catalogue, TranslatedFormatReordersItsArguments)
{
    std::string text = sprintf_to_string(dgettext("zenvol_builtin", "无法从 %1$s 转换为 %2$s 。"), "cell", "double");
    EXPECT_EQ(text, "To double from cell there is no conversion.");
}

// The builtins are linked into this program, registered as it starts.
TEST_F(Catalogue, CountMessagesComeFromTheCoreDomain)
{
    Ins none;
    Outs out{std::make_shared<zo_obj>()};
    try {
        lookup_builtin_function("class")(none, out);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Not enough input arguments.");
    }
    Ins one{std::make_shared<zo_obj>(1.0)};
    Outs two{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    try {
        lookup_builtin_function("class")(one, two);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Too many output arguments.");
    }
}

} // namespace
