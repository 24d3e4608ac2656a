// strjoin, pad, char of texts and compose('%d') against plain references on
// random data, on one thread and on a team of four: each writes its texts
// in place, a block or a piece at a time, and must land where a walk over
// the texts one by one does.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "queries/values.hpp"
#include "support/library_team.hpp"

using namespace qt;

namespace text_rows_test {

class TextRows : public ::testing::Test {
protected:
    zv::library lib;
};

// Texts of 0 to max_chars characters: ASCII letters and digits, two-, three-
// and four-byte characters; every seventh text empty.
std::vector<std::string> random_texts(std::mt19937& gen, long n, int max_chars)
{
    static const char* const fragments[] = {"a", "Z", "7", ",", " ", "é", "中", "😀"};
    std::vector<std::string> texts;
    for (long k = 0; k < n; ++k) {
        std::string t;
        const int len = k % 7 == 3 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(max_chars + 1));
        for (int i = 0; i < len; ++i)
            t += fragments[gen() % (k % 3 == 0 ? 5 : 8)];
        texts.push_back(t);
    }
    return texts;
}

W strings_of(const std::vector<std::string>& texts, dim_vec dims = {})
{
    if (dims.empty())
        dims = {1, static_cast<long>(texts.size())};
    return array<std::string>(dims, texts);
}

W cell_of(const std::vector<std::string>& texts, dim_vec dims = {})
{
    if (dims.empty())
        dims = {static_cast<long>(texts.size()), 1};
    auto c = std::make_shared<cell_array>(dims);
    for (std::size_t k = 0; k < texts.size(); ++k)
        (*c)[static_cast<long>(k)] = text(texts[k].c_str());
    return std::make_shared<zo_obj>(tc_cell, c);
}

std::string text_of(const V& v)
{
    if (v->type == tc_string)
        return v->get<matrix<std::string>>()[0];
    const auto& m = v->get<matrix<char>>();
    return std::string(m.begin(), m.end());
}

// Code points, each lead byte counted once.
long characters(const std::string& t)
{
    long n = 0;
    for (unsigned char c : t)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Both forms of every call: one thread, then a team of four.
template <class Check> void on_one_thread_and_a_team(Check check)
{
    {
        zvtest::library_team one(1);
        check();
    }
    zvtest::library_team four(4);
    check();
}

TEST_F(TextRows, StrjoinWritesWhatAppendingDoes)
{
    std::mt19937 gen(21);
    const long n = 140000; // a team of two at least
    const std::vector<std::string> texts = random_texts(gen, n, 24);
    std::vector<std::string> gaps = random_texts(gen, n - 1, 3);
    const std::vector<std::vector<std::string>> delimiter_sets = {{" "}, {","}, {""}, {"中, "}, gaps};
    const W strings = strings_of(texts), cells = cell_of(texts);
    for (const std::vector<std::string>& d : delimiter_sets) {
        std::string expected = texts[0];
        for (std::size_t k = 1; k < texts.size(); ++k)
            expected += d[d.size() == 1 ? 0 : k - 1] + texts[k];
        const W delimiters = d.size() == 1 ? str(d[0].c_str()) : cell_of(d);
        on_one_thread_and_a_team([&] {
            EXPECT_EQ(text_of(call1("strjoin", {strings, delimiters})), expected);
            const W joined = call1("strjoin", {cells, delimiters});
            EXPECT_EQ(joined->type, tc_char);
            EXPECT_EQ(text_of(joined), expected);
        });
    }
    EXPECT_EQ(text_of(call1("strjoin", {strings_of({"", "", ""}), text(",")})), ",,");
}

// The reference pad: the fill repeated before and after, the odd one right.
std::string padded(const std::string& t, long width, const std::string& side, const std::string& fill)
{
    const long k = std::max(width - characters(t), 0L);
    const long before = side == "left" ? k : side == "both" ? k / 2 : 0;
    std::string r;
    for (long i = 0; i < before; ++i)
        r += fill;
    r += t;
    for (long i = before; i < k; ++i)
        r += fill;
    return r;
}

TEST_F(TextRows, PadWritesWhatAReferenceDoes)
{
    std::mt19937 gen(22);
    const long n = 45000; // a team of two at least
    const std::vector<std::string> texts = random_texts(gen, n, 14);
    std::vector<int32> widths(static_cast<std::size_t>(n));
    for (int32& w : widths)
        w = static_cast<int32>(gen() % 18);
    long longest = 0;
    for (const std::string& t : texts)
        longest = std::max(longest, characters(t));
    const W strings = strings_of(texts), cells = cell_of(texts), each_width = array<int32>({1, n}, widths);
    on_one_thread_and_a_team([&] {
        for (const char* side : {"right", "left", "both"}) {
            for (const char* fill : {" ", "中"}) {
                // One width, the longest text's, and a width for each text.
                const bool each = std::string(fill) != " ";
                const W s = call1("pad", {strings, num(12), text(side), text(fill)});
                const W c = call1("pad", {cells, text(side), text(fill)});
                const W w = each ? call1("pad", {strings, each_width, text(side), text(fill)}) : s;
                const auto& sm = s->get<matrix<std::string>>();
                const auto& cm = c->get<cell_array>();
                const auto& wm = w->get<matrix<std::string>>();
                ASSERT_EQ(cm.dims(), (dim_vec{n, 1}));
                for (long i = 0; i < n; ++i) {
                    const std::string& t = texts[static_cast<std::size_t>(i)];
                    ASSERT_EQ(sm[i], padded(t, 12, side, fill)) << i << " " << side << " " << fill;
                    ASSERT_EQ(text_of(cm[i]), padded(t, longest, side, fill)) << i;
                    if (each) {
                        ASSERT_EQ(wm[i], padded(t, widths[static_cast<std::size_t>(i)], side, fill)) << i;
                    }
                }
            }
        }
    });
}

// Byte k of text i at row i mod r, column k, page i / r; blanks after.
void expect_rows(const V& result, const std::vector<std::string>& texts, long r, long width)
{
    const auto& m = result->get<matrix<char>>();
    ASSERT_EQ(m.numel(), static_cast<long>(texts.size()) * width);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const long row = static_cast<long>(i) % r, page = static_cast<long>(i) / r;
        for (long k = 0; k < width; ++k) {
            const char expected = k < static_cast<long>(texts[i].size()) ? texts[i][static_cast<std::size_t>(k)] : ' ';
            ASSERT_EQ(m[row + k * r + page * r * width], expected) << "text " << i << " byte " << k;
        }
    }
}

long widest(const std::vector<std::string>& texts)
{
    long w = 0;
    for (const std::string& t : texts)
        w = std::max(w, static_cast<long>(t.size()));
    return w;
}

TEST_F(TextRows, CharOfTextsPlacesEveryByteAsAWalkDoes)
{
    std::mt19937 gen(23);
    // Rows past several tiles of columns, and counts that no block divides.
    for (const auto& [n, chars] : std::vector<std::pair<long, int>>{{40000, 12}, {1037, 40}, {3, 70}, {129, 0}}) {
        const std::vector<std::string> texts = random_texts(gen, n, chars);
        const long width = widest(texts);
        on_one_thread_and_a_team([&] {
            const W from_cell = call1("char", {cell_of(texts)});
            EXPECT_EQ(from_cell->base()->dims(), (dim_vec{n, width}));
            expect_rows(from_cell, texts, n, width);
            const W from_column = call1("char", {strings_of(texts, {n, 1})});
            expect_rows(from_column, texts, n, width);
        });
    }
    // A string array's columns become pages.
    const std::vector<std::string> texts = random_texts(gen, 7 * 5 * 2, 20);
    const W pages = call1("char", {strings_of(texts, {7, 5, 2})});
    EXPECT_EQ(pages->base()->dims(), (dim_vec{7, widest(texts), 5, 2}));
    expect_rows(pages, texts, 7, widest(texts));
}

// What %d writes of a double: the integer when the value is one of int64's,
// else %e of the value, the non-finite ones as the library writes them.
std::string d_text(double v)
{
    char buf[64];
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    if (std::trunc(v) == v && v >= -0x1p63 && v < 0x1p63)
        std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(v));
    else
        std::snprintf(buf, sizeof buf, "%e", v);
    return buf;
}

TEST_F(TextRows, ComposeOfIntegersWritesWhatPrintfDoes)
{
    std::mt19937_64 gen(24);
    const long n = 60000;
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<std::int64_t> big(static_cast<std::size_t>(n));
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -0.0, 0x1p63, -0x1p63,
                               0x1p63 - 1024, 0x1p53 + 2, -0x1p53 - 2, 2.5, -1e-300, 1e300, -1000003};
    for (long i = 0; i < n; ++i) {
        double& v = x[static_cast<std::size_t>(i)];
        switch (i % 5) {
        case 0: v = static_cast<double>(static_cast<std::int64_t>(gen() % 2000001) - 1000000); break;
        case 1: v = static_cast<double>(static_cast<std::int64_t>(gen())); break; // beyond 2^53 and near 2^63
        case 2: v = specials[gen() % std::size(specials)]; break;
        case 3: v = static_cast<double>(static_cast<std::int64_t>(gen() % 2000001) - 1000000) / 8; break;
        default: v = static_cast<double>(gen() % 10); break;
        }
        big[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(gen());
    }
    on_one_thread_and_a_team([&] {
        const W cells = call1("compose", {text("%d"), array<double>({1, n}, x)});
        const W framed = call1("compose", {str("<%i>%%"), array<double>({n, 1}, x)});
        const W labelled = call1("compose", {text("v=%d;"), array<double>({n, 1}, x)});
        const W pairs = call1("compose", {text("%d,%d"), array<double>({n / 2, 2}, x)});
        const W integers = call1("compose", {text("%d"), array<std::int64_t>({1, n}, big)});
        const auto& c = cells->get<cell_array>();
        const auto& f = framed->get<matrix<std::string>>();
        const auto& p = pairs->get<cell_array>();
        const auto& g = integers->get<cell_array>();
        ASSERT_EQ(c.dims(), (dim_vec{1, n}));
        ASSERT_EQ(f.dims(), (dim_vec{n, 1}));
        ASSERT_EQ(p.dims(), (dim_vec{n / 2, 1}));
        for (long i = 0; i < n; ++i) {
            const double v = x[static_cast<std::size_t>(i)];
            ASSERT_EQ(text_of(c[i]), d_text(v)) << i;
            ASSERT_EQ(f[i], "<" + d_text(v) + ">%") << i;
            ASSERT_EQ(text_of(labelled->get<cell_array>()[i]), "v=" + d_text(v) + ";") << i;
            if (i < n / 2) {
                ASSERT_EQ(text_of(p[i]), d_text(v) + "," + d_text(x[static_cast<std::size_t>(i + n / 2)])) << i;
            }
            // int64 data beyond 2^53 is read as its nearest double.
            ASSERT_EQ(text_of(g[i]), d_text(static_cast<double>(big[static_cast<std::size_t>(i)]))) << i;
        }
    });
}

} // namespace text_rows_test
