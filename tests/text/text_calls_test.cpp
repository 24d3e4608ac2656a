// Direct calls of the text builtins: the fast number texts and the threaded
// loops over numbers and texts against plain references on random data,
// slots that a builtin replaces, the caller's inputs vector, and the char
// block transfer.
#include <gtest/gtest.h>


#include <cstdio>
#include <random>

#include "concat/blt.hpp"
#include "queries/values.hpp"
#include "print.hpp"
#include "support/library_team.hpp"

using namespace qt;

namespace {

class TextCalls : public ::testing::Test {
protected:
    zv::library lib;
};

// What the C library's %g writes, with NaN always unsigned.
std::string printf_g(double x)
{
    // Only NaN differs from itself. It is handled apart because the C library may write a NaN with
    // its sign bit set as "-nan".
    if (x != x)
        return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// Five kinds of value take turns, chosen by k % 5, from a fixed seed. The values are drawn in
// order, so a shorter list is the beginning of a longer one.
std::vector<double> awkward_doubles(long n)
{
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::vector<double> v;
    for (long k = 0; k < n; ++k) {
        switch (k % 5) {
        // The exponents reach beyond both ends of the normal range: 1e-320 is subnormal, and at
        // 308 a mantissa of 2 overflows to infinity.
        case 0: v.push_back(mantissa(gen) * std::pow(10.0, exponent(gen))); break;
        case 1: {
            // Any bit pattern: subnormals, NaNs with payloads and signs, infinities.
            const std::uint64_t b = bits(gen);
            double x;
            std::memcpy(&x, &b, sizeof x);
            v.push_back(x);
            break;
        }
        case 2: v.push_back(std::round(mantissa(gen) * 1e6) / 1e3); break; // ties of the sixth digit
        // Whole numbers from -1000000 to 1000000, where %g changes form: 999999 stays as it is and
        // 1000000 becomes "1e+06". The cast to long comes before the subtraction, which would wrap
        // in unsigned arithmetic.
        case 3: v.push_back(static_cast<double>(static_cast<long>(bits(gen) % 2000001) - 1000000)); break;
        // Values within 0.01 of 999999.5, where rounding to six digits decides the form: 999999.49
        // gives "999999", 999999.51 gives "1e+06".
        default: v.push_back(999999.5 + mantissa(gen) * 1e-3); break;
        }
    }
    return v;
}

TEST_F(TextCalls, DoubleTextsMatchPrintfOnRandomData)
{
    // Large enough to take the threaded loop.
    const std::vector<double> v = awkward_doubles(60000);
    V x = array<double>({1, static_cast<long>(v.size())}, v);
    W s = call1("string", {x});
    ASSERT_EQ(s->type, tc_string);
    const auto& texts = s->get<matrix<std::string>>();
    ASSERT_EQ(texts.dims(), (dim_vec{1, 60000}));
    for (std::size_t k = 0; k < v.size(); ++k)
        ASSERT_EQ(texts[static_cast<long>(k)], printf_g(v[k])) << k;
}

TEST_F(TextCalls, ComplexSingleAndIntegerTextsMatchReferences)
{
    const std::vector<double> v = awkward_doubles(2000);
    std::vector<complex_double> z;
    std::vector<single> f;
    std::vector<int64> i;
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        z.emplace_back(v[k], v[k + 1]);
        f.push_back(static_cast<single>(v[k]));
        std::int64_t b;
        // Reading the bits of a double as an integer gives values over a wide part of the 64-bit
        // range, negative ones included.
        std::memcpy(&b, &v[k], sizeof b);
        i.push_back(b);
    }
    const long n = static_cast<long>(z.size());
    W zs = call1("string", {array<complex_double>({n, 1}, z)});
    W fs = call1("string", {array<single>({n, 1}, f)});
    W is = call1("string", {array<int64>({n, 1}, i)});
    const auto& zt = zs->get<matrix<std::string>>();
    const auto& ft = fs->get<matrix<std::string>>();
    const auto& it = is->get<matrix<std::string>>();
    for (long k = 0; k < n; ++k) {
        const complex_double c = z[static_cast<std::size_t>(k)];
        // Negative zero compares equal to zero, so its sign needs signbit: 1 with an imaginary
        // part of -0 must read "1-0i". A NaN fails the comparison and takes the minus, giving
        // "1-nani".
        const bool plus = c.imag() >= 0 && !std::signbit(c.imag());
        EXPECT_EQ(zt[k], printf_g(c.real()) + (plus ? "+" : "-") + printf_g(plus ? c.imag() : -c.imag()) + "i");
        EXPECT_EQ(ft[k], printf_g(static_cast<double>(f[static_cast<std::size_t>(k)])));
        EXPECT_EQ(it[k], std::to_string(i[static_cast<std::size_t>(k)]));
    }
}

TEST_F(TextCalls, ThreadedNumberReadingMatchesOneTextAtATime)
{
    // Texts of every kind str2double meets, read in one threaded call and one by one.
    std::mt19937 gen(3);
    const std::vector<double> v = awkward_doubles(12000); // enough texts for a team of threads
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < v.size(); ++k) {
        char buf[64];
        // Seventeen significant digits are enough to read back the same finite double.
        std::snprintf(buf, sizeof buf, "%.17g", v[k]);
        switch (gen() % 6) {
        case 0: texts.push_back(buf); break;
        case 1: texts.push_back(std::string(buf) + "-2.5i"); break;
        case 2: texts.push_back(std::string(buf) + "i"); break;
        case 3: texts.push_back(" " + std::string(buf) + " "); break;
        case 4: texts.push_back(std::string("0x") + std::to_string(gen() % 4096)); break;
        // A cut of 0 to 5 characters leaves empty texts, lone signs and unfinished numbers.
        default: texts.push_back(std::string(buf).substr(0, gen() % 6)); break;
        }
    }
    const long n = static_cast<long>(texts.size());
    W all = call1("str2double", {array<std::string>({n, 1}, texts)});
    // Some texts have an imaginary part, which makes the whole array complex. One text alone may
    // give a real result, so the loop below widens it with an imaginary part of 0 before
    // comparing.
    ASSERT_EQ(all->type, tc_complex_double);
    const auto& z = all->get<matrix<complex_double>>();
    // Any NaN matches any other; all other values must agree bit for bit, so 0 and -0 differ.
    auto same = [](double a, double b) { return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0; };
    for (long k = 0; k < n; ++k) {
        W one = call1("str2double", {text(texts[static_cast<std::size_t>(k)].c_str())});
        const complex_double w = one->type == tc_complex_double ? one->get<matrix<complex_double>>()[0]
                                                                : complex_double(one->get<matrix<double>>()[0], 0);
        ASSERT_TRUE(same(z[k].real(), w.real()) && same(z[k].imag(), w.imag())) << texts[static_cast<std::size_t>(k)];
    }
}


TEST_F(TextCalls, ThreadedTextLoopsMatchOneTextAtATime)
{
    // Enough texts for a team of threads; a small alphabet, so that the
    // searched texts occur often, next to each other and at the ends.
    std::mt19937 gen(11);
    std::vector<std::string> texts(50021);
    for (std::string& t : texts) {
        t.resize(gen() % 31);
        for (char& c : t)
            c = "abx "[gen() % 4];
    }
    const long n = static_cast<long>(texts.size());
    const W all = array<std::string>({1, n}, texts);
    struct job {
        const char* name;
        Ins extra;
    };
    const std::vector<job> jobs{{"replace", {text("ab"), text("XYZ")}},
                                {"erase", {text("xa")}},
                                {"upper", {}},
                                {"contains", {text("bx")}},
                                {"strcat", {text("_q")}}};
    for (const job& j : jobs) {
        // Declared outside the block so that the result outlives the team object, which is gone
        // before the calls on single texts begin.
        W many;
        {
            const zvtest::library_team team(4);
            Ins in{all};
            in.insert(in.end(), j.extra.begin(), j.extra.end());
            many = call1(j.name, in);
        }
        ASSERT_EQ(many->base()->numel(), n) << j.name;
        for (long k = 0; k < n; ++k) {
            Ins in{str(texts[static_cast<std::size_t>(k)].c_str())};
            in.insert(in.end(), j.extra.begin(), j.extra.end());
            const W one = call1(j.name, in);
            // `contains` answers with logicals, the other jobs with strings, so the element type
            // is chosen from the result.
            if (many->type == tc_logical)
                ASSERT_EQ(many->get<matrix<logical>>()[k], one->get<matrix<logical>>()[0]) << j.name << " " << k;
            else
                ASSERT_EQ(many->get<matrix<std::string>>()[k], one->get<matrix<std::string>>()[0])
                    << j.name << " " << k;
        }
    }
}

TEST_F(TextCalls, NumberTextsIgnoreTheProcessLocale)
{
    // Copied into a string because later setlocale calls may overwrite the storage the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A locale with a decimal comma, when the machine has one; the test holds either way.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(call1("string", {num(1.5)})->get<matrix<std::string>>()[0], "1.5");
    EXPECT_EQ(call1("str2double", {text("1.5")})->get<matrix<double>>()[0], 1.5);
    // In a locale with a decimal comma, a reader that followed the locale would accept "1,5" as
    // 1.5.
    EXPECT_TRUE(std::isnan(call1("str2double", {text("1,5")})->get<matrix<double>>()[0]));
    // The locale belongs to the whole process, so later tests would inherit the change. The checks
    // above use EXPECT, which goes on after a failure, so this line is still reached.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(TextCalls, SlotsThatTheBuiltinReplaces)
{
    V d = host("datetime", {cell({text("2024-01-02")})});
    W before = std::make_shared<zo_obj>(7.0);
    // The output slot starts out sharing its object with `before`. The builtin has to put another
    // object into the slot; writing into the old one would change `before` as well.
    Outs out{before};
    Ins in{d};
    lookup_builtin_function("string")(in, out);
    EXPECT_NE(out[0], before);
    EXPECT_EQ(zv::print(*out[0]), "\"2024-01-02 00:00:00\"");
    EXPECT_EQ(zv::print(*before), "7"); // the old value is left alone

    auto fh = std::make_shared<zo_obj>(tc_function_handle, new function_handle("@(x) x\n%body", 0));
    Outs out2{std::make_shared<zo_obj>()};
    Ins in2{fh};
    lookup_builtin_function("char")(in2, out2);
    EXPECT_EQ(zv::print(*out2[0]), "'@(x) x'");
    // An anonymous handle whose text has no '@' keeps all of its first line.
    auto bare = std::make_shared<zo_obj>(tc_function_handle, new function_handle("x+1\ny", 0));
    EXPECT_EQ(zv::print(*call1("char", {bare})), "'x+1'");
}

TEST_F(TextCalls, InfiniteInstantsHaveTexts)
{
    // ICU has no date for them; they read as the display texts do.
    auto* d = new datetime(dim_vec{1, 3});
    d->data()[0] = std::numeric_limits<double>::infinity();
    d->data()[1] = -std::numeric_limits<double>::infinity();
    d->data()[2] = std::nan("");
    V x = std::make_shared<zo_obj>(tc_datetime, d);
    EXPECT_EQ(zv::print(*call1("string", {x})), "[\"Inf\" \"-Inf\" \"NaT\"]");
    // The rows of a char array have equal length, so "Inf" and "NaT" are padded to the four
    // characters of "-Inf". The format has no effect on these three values.
    EXPECT_EQ(zv::print(*call1("char", {x, text("uuuu")})), "['Inf ';'-Inf';'NaT ']");
}

TEST_F(TextCalls, AppendExchangesInputSlotsNotValues)
{
    V c = cell({text("a"), text("b")});
    V t = text("_x");
    Ins in{c, t};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("append")(in, out);
    EXPECT_EQ(zv::print(*out[0]), "{'a_x', 'b_x'}");
    // `c` and `t` share their objects with the input slots, so a change made to the values in
    // place would show here.
    EXPECT_EQ(zv::print(*c), "{'a', 'b'}");
    EXPECT_EQ(zv::print(*t), "'_x'");
}

TEST_F(TextCalls, StackedCellOfManyTexts)
{
    std::vector<V> items;
    std::string expect_last;
    // Lengths run from 0 to 16 and start over every 17 texts, which makes the stacked array 16
    // columns wide. Row 20 holds three letters "u" and then 13 blanks.
    for (int k = 0; k < 3000; ++k)
        items.push_back(text(std::string(static_cast<std::size_t>(k % 17), static_cast<char>('a' + k % 26)).c_str()));
    W m = call1("char", {cell(items)});
    const auto& chars = m->get<matrix<char>>();
    ASSERT_EQ(chars.dims(), (dim_vec{3000, 16}));
    for (long r = 0; r < 3000; ++r)
        for (long c = 0; c < 16; ++c)
            ASSERT_EQ(chars[r + c * 3000], c < r % 17 ? static_cast<char>('a' + r % 26) : ' ') << r << "," << c;
}

TEST(CharBlockTransfer, PlacesClipsAndKeepsTheRest)
{
    // Of the 2-by-3-by-3 source, placed at zero-based row 2 and column 2, only its first row,
    // first two columns and first two pages fit. Stored by column, "a" lands at 2 + 3 * 2 = 8 and
    // "c" at 11; the second page starts with "g", as a source page holds six letters.
    matrix<char> dst(dim_vec{3, 4, 2}, '.');
    matrix<char> src(dim_vec{2, 3, 3});
    for (long k = 0; k < src.numel(); ++k)
        src[k] = static_cast<char>('a' + k);
    blt(dst, 2, 2, src); // clipped to one row, two columns, two pages
    std::string got(dst.begin(), dst.end());
    EXPECT_EQ(got, "........a..c"
                   "........g..i");
    matrix<char> row(dim_vec{1, 3});
    row[0] = 'x', row[1] = 'y', row[2] = 'z';
    matrix<char> line(dim_vec{2, 5}, ' ');
    // The first letter goes to 1 + 2 * 1 = 3, and the others follow two places apart, one column
    // being two characters.
    blt(line, 1, 1, row);
    EXPECT_EQ(std::string(line.begin(), line.end()), "   x y z  ");
    // An offset equal to the number of rows or columns is allowed and must leave the target as it
    // was.
    blt(line, 2, 0, row); // nothing falls inside
    blt(line, 0, 5, row);
    EXPECT_EQ(std::string(line.begin(), line.end()), "   x y z  ");
}

} // namespace
