// The byte search of the replace family against the standard library's find
// on random texts of a small alphabet, where a needle's first and last bytes
// meet often without the rest, on every side of the sixteen-byte blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/text_functions.hpp"

using namespace zenvol;

namespace {

std::string random_bytes(std::mt19937& gen, std::size_t n, const char* alphabet, unsigned letters)
{
    std::string s(n, ' ');
    for (char& c : s)
        c = alphabet[gen() % letters];
    return s;
}

TEST(FindBytes, LandsWhereFindDoesOnRandomTexts)
{
    std::mt19937 gen(7);
    const char alphabet[] = "ab\0\xff";
    for (int round = 0; round < 20000; ++round) {
        const unsigned letters = 2 + gen() % 3;
        const std::string text = random_bytes(gen, gen() % 70, alphabet, letters);
        const std::string needle = random_bytes(gen, 1 + gen() % 12, alphabet, letters);
        const std::size_t from = gen() % (text.size() + 3);
        const std::string_view t(text), n(needle);
        ASSERT_EQ(find_bytes(t, n, from), from > t.size() ? std::string_view::npos : t.find(n, from))
            << "round " << round << ": text of " << text.size() << " bytes, needle of " << needle.size()
            << ", from " << from;
    }
}

TEST(FindBytes, EmptyNeedleAndShortTexts)
{
    EXPECT_EQ(find_bytes("abc", "", 1), 1u);
    EXPECT_EQ(find_bytes("abc", "", 3), 3u);
    EXPECT_EQ(find_bytes("abc", "", 4), std::string_view::npos);
    EXPECT_EQ(find_bytes("", "a", 0), std::string_view::npos);
    EXPECT_EQ(find_bytes("ab", "abc", 0), std::string_view::npos);
    // A needle ending exactly at the text's end, after a block of sixteen.
    std::string text(31, 'x');
    text.append("yz");
    EXPECT_EQ(find_bytes(text, "xyz", 0), 30u);
    EXPECT_EQ(find_bytes(text, "xxxxxxxxxxyz", 0), 21u);
}

} // namespace
