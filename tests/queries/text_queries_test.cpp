// Byte classes and handle texts that the case tables cannot spell: control
// bytes, bytes above 0x7F under a process locale, line feeds inside a handle.
#include <gtest/gtest.h>

#include <clocale>

#include "queries/values.hpp"

using namespace qt;

namespace {

class TextQueries : public ::testing::Test {
protected:
    zv::library lib;
};

V bytes(std::initializer_list<int> b)
{
    std::vector<char> v;
    for (int x : b)
        v.push_back(static_cast<char>(x));
    return array<char>({1, static_cast<long>(v.size())}, v);
}

TEST_F(TextQueries, CLocaleByteClassesWhateverTheProcessLocale)
{
    // A process locale that calls 0xA0 and Latin-1 letters blanks and letters must not matter.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = before ? before : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_CTYPE, "en_US.ISO-8859-1");
    EXPECT_EQ(marks(call1("isspace", {bytes({'a', 0x09, 'b', 0x20, 0x0D})})), "1x5:01011");
    EXPECT_EQ(marks(call1("isspace", {bytes({0x0A, 0x0B, 0x0C, 0x1C, 0x1D, 0x1E, 0x1F, 0xA0, 0x85})})), "1x9:111000000");
    EXPECT_EQ(marks(call1("isletter", {bytes({'A', 'Z', 'a', 'z', '@', '[', 0xC9, 0xE9, 0xAA})})), "1x9:111100000");
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(TextQueries, HandleTextEndsAtTheFirstLineFeed)
{
    auto fh = [](const char* text, int kind) {
        return std::make_shared<zo_obj>(tc_function_handle, new function_handle(text, kind));
    };
    EXPECT_EQ(call1("func2str", {fh("@(x) x\nmore", 0)})->as_string(), "@(x) x");
    EXPECT_EQ(call1("func2str", {fh("f\ng", 1)})->as_string(), "f");
    W empty = call1("func2str", {fh("\nsin", 1)});
    EXPECT_EQ(empty->type, tc_char);
    EXPECT_EQ(empty->base()->numel(), 0);
}

} // namespace
