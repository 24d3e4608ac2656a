// split finds literal delimiters and blanks in ASCII texts with the byte
// search: its fields and delimiters against regexp's 'split' and 'match' on
// the same pattern, on random texts where delimiters overlap, repeat, stand
// at the ends and meet bytes 0; several texts against one text at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "queries/values.hpp"

using namespace qt;

namespace {

class SplitSearch : public ::testing::Test {
protected:
    zv::library lib;
};

// Copies by size, not up to a terminating zero, so zero bytes inside the text survive. An empty
// string becomes a 1-by-0 row.
W char_row(const std::string& s)
{
    auto m = std::make_shared<matrix<char>>(dim_vec{1, static_cast<long>(s.size())});
    std::copy(s.begin(), s.end(), m->data());
    return std::make_shared<zo_obj>(tc_char, m);
}

// The texts of a cell of char rows or a string array, each with its dimensions.
std::vector<std::string> texts_of(const zo_obj& v)
{
    // Lists the texts in storage order, column by column. Cell entries carry their dimensions, as
    // in "1x3:abc", so two empty texts of different shapes compare unequal; entries of a string
    // array have none to show.
    std::vector<std::string> out;
    if (v.type == tc_string) {
        for (const std::string& s : v.get<matrix<std::string>>())
            out.push_back(s);
        return out;
    }
    EXPECT_EQ(v.type, tc_cell);
    for (const W& e : v.get<cell_array>()) {
        EXPECT_EQ(e->type, tc_char);
        const auto& m = e->get<matrix<char>>();
        out.push_back(std::to_string(m.rows()) + "x" + std::to_string(m.cols()) + ":" +
                      std::string(m.begin(), m.end()));
    }
    return out;
}

std::string random_text(std::mt19937& gen, const std::string& alphabet, std::size_t most)
{
    std::string s(gen() % (most + 1), ' ');
    for (char& c : s)
        c = alphabet[gen() % alphabet.size()];
    return s;
}

TEST_F(SplitSearch, FieldsAndDelimitersAreTheMatchersOnRandomTexts)
{
    std::mt19937 gen(5);
    // The explicit lengths are needed for the zero byte in `with_nul`, which would otherwise end
    // the string after three characters.
    const std::string letters("ab,;", 4), with_nul("ab,\0", 4), blanks("a \t\n\v\f\r", 7);
    for (int round = 0; round < 3000; ++round) {
        const bool by_blanks = round % 4 == 0;
        const bool strings = round % 3 == 0;
        const std::string text = random_text(gen, by_blanks ? blanks : round % 5 ? letters : with_nul, 40);
        std::vector<std::string> delimiters;
        // Without delimiters split works on blanks, and this is the pattern it is compared with.
        // Every fourth round does so; the others replace it below.
        std::string pattern = "\\s*";
        if (!by_blanks) {
            delimiters.resize(1 + gen() % 3);
            pattern.clear();
            for (std::string& d : delimiters) {
                // A delimiter has 0 to 3 characters, so empty ones and repeats occur. None of the
                // four letters is special in a regular expression, so the pattern needs no
                // escaping.
                d = random_text(gen, "ab,;", 3);
                // Alternation takes the first alternative that matches, not the longest. With
                // delimiters "a" and "ab" in that order, the text "ab" is split at "a", and split
                // has to choose likewise.
                pattern += (&d == &delimiters[0] ? "" : "|") + d;
            }
        }
        const W subject = strings ? std::make_shared<zo_obj>(text) : char_row(text);
        Ins split_in{subject};
        if (!by_blanks)
            split_in.push_back(array<std::string>({1, static_cast<long>(delimiters.size())}, delimiters));
        const Outs got = zv::call("split", split_in, 2);
        const Outs want = zv::call("regexp", {subject, str(pattern.c_str()), str("split"), str("match")}, 2);
        const std::string where = "round " + std::to_string(round) + ", pattern '" + pattern + "'";
        // split returns a column, so only the number of fields is taken from regexp here. The
        // texts themselves are compared next.
        ASSERT_EQ(got[0]->base()->dims(), (dim_vec{want[0]->base()->numel(), 1})) << where;
        EXPECT_EQ(texts_of(*got[0]), texts_of(*want[0])) << where;
        const long found = want[1]->base()->numel();
        ASSERT_EQ(got[1]->base()->dims(), (dim_vec{found, 1})) << where;
        EXPECT_EQ(texts_of(*got[1]), texts_of(*want[1])) << where;
    }
}

TEST_F(SplitSearch, SeveralTextsStackTheirFields)
{
    std::mt19937 gen(9);
    for (int round = 0; round < 200; ++round) {
        // Three texts of two commas each, in a 3-by-1 cell or string array.
        std::vector<std::string> texts(3);
        // The random parts contain no comma, so each text has exactly three fields, empty ones
        // included. Equal counts are what let the results form the 3-by-3 and 3-by-2 arrays
        // checked below.
        for (std::string& t : texts)
            t = random_text(gen, "ab", 4) + "," + random_text(gen, "ab", 4) + "," + random_text(gen, "ab", 4);
        const bool strings = round % 2 == 0;
        std::vector<V> rows;
        for (const std::string& t : texts)
            rows.push_back(char_row(t));
        const W all = strings ? array<std::string>({3, 1}, texts) : std::const_pointer_cast<zo_obj>(cell_column(rows));
        const Outs got = zv::call("split", {all, text(",")}, 2);
        ASSERT_EQ(got[0]->base()->dims(), (dim_vec{3, 3}));
        ASSERT_EQ(got[1]->base()->dims(), (dim_vec{3, 2}));
        const std::vector<std::string> fields = texts_of(*got[0]), found = texts_of(*got[1]);
        for (std::size_t i = 0; i < 3; ++i) {
            const W one = strings ? std::make_shared<zo_obj>(texts[i]) : char_row(texts[i]);
            const Outs each = zv::call("split", {one, text(",")}, 2);
            const std::vector<std::string> f = texts_of(*each[0]), d = texts_of(*each[1]);
            // Rows are texts and columns are fields, stored by column: field 2 of text 1 is at 1 +
            // 3 * 2 = 7.
            for (std::size_t j = 0; j < 3; ++j)
                EXPECT_EQ(fields[i + 3 * j], f[j]) << round << " " << i << " " << j;
            for (std::size_t j = 0; j < 2; ++j)
                EXPECT_EQ(found[i + 3 * j], d[j]) << round << " " << i << " " << j;
        }
    }
}

} // namespace
