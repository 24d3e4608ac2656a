// The host's text services: conversions between the text kinds, UTF-8 walks,
// escapes and element pairing, called directly as the text builtins call them.
#include <gtest/gtest.h>

#include "print.hpp"
#include "support/values.hpp"
#include "zenvol/helpers.hpp"

using namespace zenvol;
using namespace zenvol::internal;
using zvtest::array;
using zvtest::cell;
using zvtest::str;
using zvtest::text;

namespace {

// Takes the characters column by column: {2, 3} with "adbecf" gives the rows "abc" and "def".
V chars(const dim_vec& d, const std::string& column_major)
{
    return array<char>(d, std::vector<char>(column_major.begin(), column_major.end()));
}
V strings(const dim_vec& d, std::vector<std::string> s) { return array<std::string>(d, s); }
// Comparing printed literals checks kind, shape and contents in one string: 'a' is a char, "a" a
// string, {'a'} a cell.
std::string lit(const V& v) { return zv::print(*v); }

TEST(HostText, TextDimensions)
{
    EXPECT_EQ(getTextDimVec(chars({2, 3}, "adbecf")), (dim_vec{2, 1}));
    EXPECT_EQ(getTextDimVec(chars({1, 3}, "abc")), (dim_vec{1, 1}));
    // A char without rows still counts as one empty text, even at 0 by 4; a string array keeps its
    // own dimensions, so 0 by 3 holds no text.
    EXPECT_EQ(getTextDimVec(chars({0, 0}, "")), (dim_vec{1, 1}));
    EXPECT_EQ(getTextDimVec(chars({0, 4}, "")), (dim_vec{1, 1}));
    EXPECT_EQ(getTextDimVec(strings({2, 1, 2}, {"a", "b", "c", "d"})), (dim_vec{2, 1, 2}));
    EXPECT_EQ(getTextDimVec(strings({0, 3}, {})), (dim_vec{0, 3}));
    // The count of texts always agrees with as_string_vector.
    for (V v : std::vector<V>{chars({2, 3}, "adbecf"), chars({0, 0}, ""), cell({text("x"), text("yz")})}) {
        const dim_vec d = getTextDimVec(v);
        // The product must be 2 for the char with two rows, 1 for the empty char and 2 for the
        // cell of two.
        EXPECT_EQ(static_cast<long>(as_string_vector(v, true).size()), dims_product(d)) << lit(v);
    }
}

TEST(HostText, TextsIntoEachKind)
{
    // The é takes two bytes, so "héllo" is six bytes wide and "a" gets five blanks in the char
    // matrix.
    const std::vector<std::string> texts{"a", "héllo", ""};
    W out = std::make_shared<zo_obj>();
    // The same out is passed on from kind to kind, so each call must replace the value and class
    // left by the one before.
    StdStringVec2ZoObj(texts, tc_char, out, {3, 1});
    EXPECT_EQ(lit(out), "['a     ';'héllo';'      ']"); // rows padded to the widest, in bytes
    StdStringVec2ZoObj(texts, tc_string, out, {1, 3});
    EXPECT_EQ(lit(out), "[\"a\" \"héllo\" \"\"]");
    StdStringVec2ZoObj(texts, tc_cell, out, {3, 1});
    EXPECT_EQ(lit(out), "{'a'; 'héllo'; ''}");
    StdStringVec2ZoObj(std::vector<std::string>{"a", "b", "c", "d"}, tc_string, out, {1, 2, 2});
    EXPECT_EQ(lit(out), "reshape([\"a\" \"b\" \"c\" \"d\"],[1 2 2])");
    StdStringVec2ZoObj(std::vector<std::string>{}, tc_string, out, {0, 3});
    EXPECT_EQ(lit(out), "strings(0,3)");
    StdStringVec2ZoObj(std::vector<std::string>{}, tc_char, out, {0, 0});
    EXPECT_EQ(lit(out), "''");
    StdStringVec2ZoObj(std::vector<std::string>{}, tc_cell, out, {1, 0});
    EXPECT_EQ(lit(out), "cell(1,0)");

    auto m = std::make_shared<matrix<std::string>>(dim_vec{2, 1});
    (*m)[0] = "ab";
    (*m)[1] = "c";
    StringMatrix2ZoObj(*m, tc_cell, out);
    EXPECT_EQ(lit(out), "{'ab'; 'c'}");
    StringMatrix2ZoObj(*m, tc_char, out);
    EXPECT_EQ(lit(out), "['ab';'c ']");

    // A wrong count or class is the caller's fault, not the user's.
    EXPECT_THROW(StdStringVec2ZoObj(texts, tc_string, out, {2, 2}), std::runtime_error);
    // Three texts do fill {1, 3}, so here the class alone causes the throw; above it is the count,
    // 3 against 2 * 2 = 4.
    EXPECT_THROW(StdStringVec2ZoObj(texts, tc_double, out, {1, 3}), std::runtime_error);
}

TEST(HostText, KindConversions)
{
    EXPECT_EQ(lit(char_as_string_mat(chars({1, 3}, "abc"))), "\"abc\"");
    EXPECT_EQ(lit(char_as_string_mat(chars({2, 2}, "acbd"))), "[\"ab\";\"cd\"]");
    // Zero rows still give one empty string, but with rows present their number decides: 3 by 0
    // gives three.
    EXPECT_EQ(lit(char_as_string_mat(chars({0, 0}, ""))), "\"\"");
    EXPECT_EQ(lit(char_as_string_mat(chars({1, 0}, ""))), "\"\"");
    EXPECT_EQ(lit(char_as_string_mat(chars({3, 0}, ""))), "[\"\";\"\";\"\"]");

    EXPECT_EQ(lit(char_as_cell(chars({2, 2}, "acbd"))), "{'ab'; 'cd'}");
    EXPECT_EQ(lit(char_as_cell(chars({0, 0}, ""))), "{''}");

    V c = cell({text("ä€"), text(""), text("z")});
    EXPECT_EQ(lit(cell_as_string_mat(c)), "[\"ä€\" \"\" \"z\"]");
    EXPECT_EQ(lit(cell_as_string_mat(std::make_shared<zo_obj>(tc_cell, new cell_array(0, 2)))), "strings(0,2)");
    EXPECT_EQ(lit(string_mat_as_cell(strings({2, 1, 2}, {"a", "b", "", "d"}))),
              "reshape({'a', 'b', '', 'd'},[2 1 2])");
    EXPECT_EQ(lit(string_mat_as_cell(strings({0, 2}, {}))), "cell(0,2)");
    // Round trip keeps every byte.
    V s = strings({1, 2}, {"x\xF0\x9F\x98\x80y", std::string("a\0b", 3)});
    // The second string has a zero byte inside, so a conversion that went through a C string would
    // lose the "b".
    EXPECT_EQ(lit(cell_as_string_mat(string_mat_as_cell(s))), lit(s));

    // Refused inside a cell are a number, a char of two rows and a string scalar; the last case is
    // a char that is no cell at all.
    for (V bad : std::vector<V>{cell({text("a"), zvtest::num(1)}), cell({chars({2, 1}, "ab")}), cell({str("a")}), text("a")})
        EXPECT_THROW(cell_as_string_mat(bad), std::invalid_argument) << lit(bad);
}

TEST(HostText, Utf8Walks)
{
    const std::string t = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
    const long n = static_cast<long>(t.size());
    EXPECT_EQ(Utf8StringLength(t), 5);
    EXPECT_FALSE(isASCIIString(t));
    EXPECT_TRUE(isASCIIString("plain \x7F"));
    EXPECT_EQ(byteCount(0x41), 1);
    EXPECT_EQ(byteCount(0xC3), 2);
    EXPECT_EQ(byteCount(0xE2), 3);
    EXPECT_EQ(byteCount(0xF0), 4);
    EXPECT_EQ(byteCount(0x80), 1);

    // Running sums of the character lengths 1, 2, 3, 4 and 1. The sixth entry is the end, so
    // character 5, one past the last, maps to the byte count and back.
    const long starts[] = {0, 1, 3, 6, 10, 11};
    for (long c = 0; c <= 5; ++c) {
        EXPECT_EQ(CharIndex2ByteIndex(t, n, c, 0, 0), starts[c]) << c;
        EXPECT_EQ(ByteIndex2CharIndex(t, n, starts[c], 0, 0), c) << c;
    }
    EXPECT_EQ(CharIndex2ByteIndex(t, n, 9, 0, 0), n);
    // The last two arguments are a character index and its byte offset, in this order in both
    // functions: character 2 starts at byte 3, and 3 + 4 more bytes lead to 10.
    EXPECT_EQ(CharIndex2ByteIndex(t, n, 4, 2, 3), 10);     // walking on from a known pair
    EXPECT_EQ(ByteIndex2CharIndex(t, n, 8, 3, 6), 3);      // inside the 4-byte character
    EXPECT_EQ(ByteIndex2CharIndex(t, n, 10, 0, 0), 4);

    std::vector<std::string> split = StdString2Utf8Char(t);
    EXPECT_EQ(split, (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z"}));
    EXPECT_EQ(Utf8Char2StdString(split), t);

    // Malformed bytes count one each and never run past the end.
    const std::string bad = "\xC3(\x80\xE2\x82\xF0";
    // 0xC3 is followed by no continuation byte, 0xE2 by only one of its two, and 0xF0 stands at
    // the end, so none of the six bytes joins another.
    EXPECT_EQ(Utf8StringLength(bad), 6);
    EXPECT_EQ(StdString2Utf8Char(bad).size(), 6u);
    EXPECT_EQ(Utf8Char2StdString(StdString2Utf8Char(bad)), bad);
    EXPECT_EQ(CharIndex2ByteIndex(bad, 6, 6, 0, 0), 6);
}

TEST(HostText, FindOfAndNotOf)
{
    const std::string t = "x€ab€abc";
    long which = 99;
    EXPECT_EQ(find_first_utf8char_of(t, {"ab", "abc"}, 0, which), 4);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(find_first_utf8char_of(t, {"ab", "abc"}, 5, which), 9);
    EXPECT_EQ(which, 1); // the longest text found at one offset wins
    EXPECT_EQ(find_first_utf8char_of(t, {"b", "bc"}, 0, which), 5);
    EXPECT_EQ(which, 0);
    // A byte of a multi-byte character never matches in the middle.
    EXPECT_EQ(find_first_utf8char_of("é", {"\xA9"}, 0), -1);
    // An empty text in the list matches nowhere, and a failed search sets which to -1 rather than
    // leaving the earlier 0.
    EXPECT_EQ(find_first_utf8char_of(t, {"q", ""}, 0, which), -1);
    EXPECT_EQ(which, -1);
    EXPECT_EQ(find_first_utf8char_of(t, {"x"}, 40), -1);

    EXPECT_EQ(find_first_utf8char_not_of("€€x€", {"€"}, 0), 6);
    EXPECT_EQ(find_first_utf8char_not_of("ababx", {"ab"}, 0), 4);
    EXPECT_EQ(find_first_utf8char_not_of("  ", {" "}, 0), -1);
    EXPECT_EQ(find_first_utf8char_not_of("ab", {}, 1), 1);
}

TEST(HostText, EscapesBlanksLocales)
{
    // In \18 the 8 is no octal digit, so the escape ends as byte 1 and the 8 stays. The length 4
    // keeps the zero byte in the expected text. Unknown escapes and a lone final backslash pass
    // unchanged.
    const std::pair<std::string, std::string> escapes[] = {
        {R"(a\nb\tc)", "a\nb\tc"},
        {R"(\a\b\f\r\v\\)", "\a\b\f\r\v\\"},
        {R"(\x41\x4a\x7)", "AJ\x07"},
        {R"(\xZZ)", R"(\xZZ)"},
        {R"(\101\0\18)", std::string("A\0\001" "8", 4)},
        {R"(\777)", std::string("\077" "7")}, // stops before a value above 255
        {R"(\q $1 \)", R"(\q $1 \)"},
        {R"(\\n)", R"(\n)"},
    };
    for (const auto& [in, out] : escapes)
        EXPECT_EQ(parse_escape_string(in), out) << in;

    EXPECT_EQ(strtrim_space(" \t\n\v\f\ra b\r\n"), "a b");
    EXPECT_EQ(strtrim_space("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0"); // no-break space is no ASCII blank
    EXPECT_EQ(strtrim_space("   "), "");

    EXPECT_TRUE(is_valid_locale("en_US"));
    EXPECT_TRUE(is_valid_locale("de-DE"));
    EXPECT_TRUE(is_valid_locale("en_US_POSIX"));
    EXPECT_TRUE(is_valid_locale("fr"));
    EXPECT_TRUE(is_valid_locale("zh_CN"));
    EXPECT_FALSE(is_valid_locale("en_YY"));
    EXPECT_FALSE(is_valid_locale("xx_YY"));
    EXPECT_FALSE(is_valid_locale(""));
    EXPECT_FALSE(is_valid_locale("not a locale"));
}

TEST(HostText, ElementPairing)
{
    // The second shape is stretched to the first, not the reverse: each of its dimensions must be
    // equal or 1, and missing trailing ones count as 1. So {2, 1} against {2, 3} fails.
    EXPECT_TRUE(check_dim_compatibility({2, 3}, {2, 3}));
    EXPECT_TRUE(check_dim_compatibility({2, 3}, {1, 3}));
    EXPECT_TRUE(check_dim_compatibility({2, 3, 4}, {1, 1}));
    EXPECT_TRUE(check_dim_compatibility({2, 3}, {2, 1, 1}));
    EXPECT_FALSE(check_dim_compatibility({2, 3}, {3, 3}));
    EXPECT_FALSE(check_dim_compatibility({2, 1}, {2, 3}));
    EXPECT_FALSE(check_dim_compatibility({2, 3}, {2, 3, 2}));

    const dim_vec a{2, 3, 4};
    for (long i = 0; i < 24; ++i)
        EXPECT_EQ(sub2ind(a, ind2sub(a, i)), i);
    // Zero-based, with the first dimension running fastest: 1 + 2 * 2 + 3 * 6 = 23.
    EXPECT_EQ(ind2sub(a, 23), (dim_vec{1, 2, 3}));
    // A dimension of size 1 takes subscript 0, so one element pairs with a whole run; {0, 2, 0} is
    // then element 2 of {1, 3, 1}.
    EXPECT_EQ(transfer_subscripts({1, 2, 3}, {1, 3, 1}), (dim_vec{0, 2, 0}));
    EXPECT_EQ(sub2ind({1, 3, 1}, transfer_subscripts(ind2sub(a, 23), {1, 3, 1})), 2);
}

} // namespace
