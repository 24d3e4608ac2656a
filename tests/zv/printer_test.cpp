// The canonical printer: print -> read back -> print is stable and bit-exact.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

#include "print.hpp"
#include "session.hpp"
#include "zv/scoped_builtin.hpp"

using namespace zenvol;

namespace {

// Stand-ins of the conversions that the literals call: single() rounds each
// part to the nearest float; int64()/uint64() take only their own class, so
// an integer literal must reach them exactly.
void fake_single(Ins& in, Outs& out)
{
    const zo_obj& x = *in[0];
    if (x.type == tc_double) {
        const auto& m = x.get<matrix<double>>();
        auto* r = new matrix<float>(m.dims());
        for (long i = 0; i < m.numel(); ++i)
            (*r)[i] = static_cast<float>(m[i]);
        *out[0] = zo_obj(tc_single, r);
    } else if (x.type == tc_complex_double) {
        const auto& m = x.get<matrix<complex_double>>();
        auto* r = new matrix<complex_single>(m.dims());
        for (long i = 0; i < m.numel(); ++i)
            (*r)[i] = complex_single(static_cast<float>(m[i].real()), static_cast<float>(m[i].imag()));
        *out[0] = zo_obj(tc_complex_single, r);
    } else {
        // The session hands an exception from a builtin on as zv::error, so a literal that reaches
        // single() with another class ends the read-back with an error.
        throw std::invalid_argument("single: unexpected class");
    }
}

// C is the class code the literal must already have on arrival. The value then passes through
// unchanged, so digits lost before the call cannot be hidden by a conversion here.
template <int C> void fake_exact(Ins& in, Outs& out)
{
    if (in[0]->type != C)
        throw std::invalid_argument("the literal did not arrive exactly");
    *out[0] = *in[0];
}

class Printer : public ::testing::Test {
protected:
    // scoped_builtin keeps the name as a bare pointer, so the names must outlive the fixture, as
    // string literals do. The previous functions come back when the fixture is destroyed after a
    // test.
    zv::testing::scoped_builtin single_{"single", fake_single};
    zv::testing::scoped_builtin int64_{"int64", fake_exact<tc_int64>};
    zv::testing::scoped_builtin uint64_{"uint64", fake_exact<tc_uint64>};
    // A fixed seed makes the engine repeat its sequence, and gtest builds a new fixture for each
    // test, so the draws do not depend on which tests ran before.
    std::mt19937_64 rng{20261217};

    // A session of its own keeps variables of earlier texts out of the result. The returned V
    // stays usable after that session is gone.
    static V read_back(const std::string& text)
    {
        zv::session s;
        s.run("x = " + text);
        return s.get("x");
    }

    // Prints v, reads the text back, and checks that the result prints the same.
    template <class T> const matrix<T>& round_trip(const zo_obj& v, int code, V& keep)
    {
        std::string text = zv::print(v);
        // The matrix reference returned below points into the value held by keep. The caller must
        // keep it alive as long as the reference is used, and refilling it ends the use of an
        // earlier reference.
        keep = read_back(text);
        EXPECT_EQ(keep->type, code) << text;
        EXPECT_EQ(zv::print(*keep), text);
        return keep->get<matrix<T>>();
    }

    // Draws from four kinds of doubles, because uniform draws alone would hardly ever give
    // integers, subnormals or special values.
    double random_double()
    {
        switch (rng() % 4) {
        case 0: return std::bit_cast<double>(rng()); // any bit pattern: NaN, Inf, subnormal ...
        // The shift by 0 to 63 spreads the integers over all magnitudes: a shift of 60 leaves -8
        // to 7, a shift of 0 the full 64 bits, which the cast then rounds to 53.
        case 1: return static_cast<double>(static_cast<std::int64_t>(rng()) >> (rng() % 64));
        case 2: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        // A 53-bit integer scaled by 2^-1100 to 2^999. The low end falls below 2^-1022 into the
        // subnormals or to zero, and the high end can pass 2^1024 and become Inf.
        default: return std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 2100) - 1100);
        }
    }
};

// Two NaNs count as equal whatever their payload, since the text NaN carries none. Otherwise the
// bits decide, because == would take 0.0 and -0.0 for the same value.
bool same_bits(double a, double b) { return (a != a && b != b) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same_bits(float a, float b) { return (a != a && b != b) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// 9007199254740993 is 2^53+1, which no double holds, so the entry is really 9007199254740992. 1e23
// lies almost midway between two doubles, where a wrong last digit would read back as the
// neighbour.
const double edge_values[] = {0.0,
                           -0.0,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::epsilon(),
                           0.1,
                           1e23,
                           9007199254740993.0,
                           -2.5e-300};

TEST_F(Printer, DoublesReadBackBitExact)
{
    std::vector<double> values(std::begin(edge_values), std::end(edge_values));
    for (int k = 0; k < 3000; ++k)
        values.push_back(random_double());
    for (double d : values) {
        V keep;
        const auto& m = round_trip<double>(zo_obj(d), tc_double, keep);
        EXPECT_TRUE(same_bits(m[0], d)) << zv::print(zo_obj(d));
    }
    // In a matrix, where a sign starts an element.
    auto* row = new matrix<double>(3, static_cast<long>(values.size() / 3));
    // The 15 edge values and 3000 random ones fill 3 x 1005 exactly. With a total that 3 does not
    // divide, the last values would be left out of the grid.
    for (long i = 0; i < row->numel(); ++i)
        (*row)[i] = values[static_cast<std::size_t>(i)];
    // row is still read through the raw pointer below, so grid has to stay in scope until the
    // comparison is done.
    zo_obj grid(tc_double, row);
    V keep;
    const auto& m = round_trip<double>(grid, tc_double, keep);
    // This must be fatal: the loop indexes both matrices by the size of the one read back.
    ASSERT_EQ(m.dims(), row->dims());
    for (long i = 0; i < m.numel(); ++i)
        EXPECT_TRUE(same_bits(m[i], (*row)[i])) << i;
}

TEST_F(Printer, NegativeZeroStaysNegative)
{
    EXPECT_EQ(zv::print(zo_obj(-0.0)), "-0");
    EXPECT_EQ(zv::print(zo_obj(complex_double(-0.0, -0.0))), "-0-0i");
    V keep;
    const auto& m = round_trip<complex_double>(zo_obj(complex_double(-0.0, -0.0)), tc_complex_double, keep);
    // signbit is needed here, as -0.0 == 0.0 holds and a comparison would miss a lost sign.
    EXPECT_TRUE(std::signbit(m[0].real()) && std::signbit(m[0].imag()));
}

TEST_F(Printer, ComplexReadsBackBitExact)
{
    std::vector<double> pool(std::begin(edge_values), std::end(edge_values));
    for (int k = 0; k < 400; ++k)
        pool.push_back(random_double());
    auto pick = [&] { return pool[rng() % pool.size()]; };
    for (int k = 0; k < 300; ++k) {
        complex_double z(pick(), pick());
        V keep;
        const auto& s = round_trip<complex_double>(zo_obj(z), tc_complex_double, keep);
        EXPECT_TRUE(same_bits(s[0].real(), z.real()) && same_bits(s[0].imag(), z.imag())) << zv::print(zo_obj(z));
        // Arrays: finite ones as a+bi, the others through complex(re, im).
        auto* m = new matrix<complex_double>(2, 3);
        // Odd k draws both parts from the pool, NaN and Inf included. Even k gives finite parts,
        // real 0 to 6 and imaginary -0.0 to -4. The conversion to double comes before the minus,
        // because negating the unsigned remainder would wrap to a huge number.
        for (long i = 0; i < 6; ++i)
            (*m)[i] = (k % 2) ? complex_double(pick(), pick()) : complex_double(rng() % 7, -double(rng() % 5));
        zo_obj a(tc_complex_double, m);
        // keep is refilled here, so s from the scalar check above must not be used from this point
        // on.
        const auto& b = round_trip<complex_double>(a, tc_complex_double, keep);
        for (long i = 0; i < 6; ++i)
            EXPECT_TRUE(same_bits(b[i].real(), (*m)[i].real()) && same_bits(b[i].imag(), (*m)[i].imag())) << zv::print(a);
    }
    EXPECT_EQ(zv::print(zo_obj(complex_double(1, 2))), "1+2i");
    // The zero imaginary part has to be printed: a plain 3 would read back as a real double and
    // fail the class check in round_trip.
    EXPECT_EQ(zv::print(zo_obj(complex_double(3, 0))), "3+0i");
    EXPECT_EQ(zv::print(zo_obj(complex_double(1, std::numeric_limits<double>::quiet_NaN()))), "complex(1,NaN)");
}

TEST_F(Printer, SinglesReadBackBitExact)
{
    // 16777217 is 2^24+1, which a float rounds to 16777216.
    std::vector<float> values{0.0f, -0.0f, 0.1f, 16777217.0f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 3000; ++k)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    for (float f : values) {
        V keep;
        const auto& m = round_trip<float>(zo_obj(f), tc_single, keep);
        EXPECT_TRUE(same_bits(m[0], f)) << zv::print(zo_obj(f));
    }
    // 0.1f widened to double is about 0.10000000149, yet the short text is enough: the reader's
    // double 0.1 rounds back to the same float in fake_single.
    EXPECT_EQ(zv::print(zo_obj(0.1f)), "single(0.1)");
    for (int k = 0; k < 200; ++k) {
        complex_single z(values[rng() % values.size()], values[rng() % values.size()]);
        V keep;
        const auto& m = round_trip<complex_single>(zo_obj(z), tc_complex_single, keep);
        EXPECT_TRUE(same_bits(m[0].real(), z.real()) && same_bits(m[0].imag(), z.imag())) << zv::print(zo_obj(z));
    }
}

TEST_F(Printer, SixtyFourBitIntegersReadBackExactly)
{
    // A detour through double would change three of these: the maximum would become 2^63 and the
    // two values around 2^53 would lose their last unit. The minimum is a double, but its digits
    // without the sign are one above the int64 maximum, so sign and digits have to be read
    // together.
    auto* s = new matrix<int64>(1, 4);
    (*s)[0] = std::numeric_limits<int64>::min();
    (*s)[1] = std::numeric_limits<int64>::max();
    (*s)[2] = (int64{1} << 53) + 1;
    (*s)[3] = -((int64{1} << 53) + 1);
    zo_obj a(tc_int64, s);
    EXPECT_EQ(zv::print(a), "int64([-9223372036854775808 9223372036854775807 9007199254740993 -9007199254740993])");
    V keep;
    const auto& back = round_trip<int64>(a, tc_int64, keep);
    for (long i = 0; i < 4; ++i)
        EXPECT_EQ(back[i], (*s)[i]);

    // Both values are above the int64 maximum, so they read back only if the literal is taken as
    // unsigned from the start.
    auto* u = new matrix<uint64>(2, 1);
    (*u)[0] = std::numeric_limits<uint64>::max();
    (*u)[1] = (uint64{1} << 63) + 1;
    zo_obj b(tc_uint64, u);
    EXPECT_EQ(zv::print(b), "uint64([18446744073709551615;9223372036854775809])");
    const auto& ub = round_trip<uint64>(b, tc_uint64, keep);
    EXPECT_EQ(ub[0], (*u)[0]);
    EXPECT_EQ(ub[1], (*u)[1]);
    EXPECT_EQ(zv::print(zo_obj(uint64{7})), "uint64(7)");
}

TEST_F(Printer, IntegerLiteralsOutsideTheClassRangeStayDoubles)
{
    // uint64(-1) and int64(2^63) cannot be built exactly: the builtin gets a double.
    zv::session s;
    // fake_exact throws invalid_argument because a double arrives, and the session reports it as
    // zv::error.
    EXPECT_THROW(s.run("uint64(-1)"), zv::error);
    EXPECT_THROW(s.run("int64(9223372036854775808)"), zv::error);
    EXPECT_THROW(s.run("int64(1.5)"), zv::error);
    // The counterpart: a whole matrix with a negative element and two rows still arrives as int64.
    EXPECT_NO_THROW(s.run("int64([1 -2; 3 4])"));
}

// Forms of the classes that zv cannot build by itself yet.
TEST(PrintForms, ValuesBuiltByTheHost)
{
    // These texts are only compared, not read back, so the test needs no fixture. More than two
    // dimensions bring in reshape around the elements in storage order.
    auto* nd = new matrix<char>(dim_vec{1, 2, 2});
    std::copy_n("abcd", 4, nd->data());
    EXPECT_EQ(zv::print(zo_obj(tc_char, nd)), "reshape('abcd',[1 2 2])");
    auto* ctl = new matrix<char>(2, 1);
    (*ctl)[0] = 'a';
    (*ctl)[1] = '\n';
    // A newline cannot stand in a quoted row, so the whole array turns into character codes: 'a'
    // is 97 and the newline 10.
    EXPECT_EQ(zv::print(zo_obj(tc_char, ctl)), "char([97;10])");
    EXPECT_EQ(zv::print(zo_obj(tc_char, new matrix<char>(1, 0))), "char(zeros(1,0))");
    EXPECT_EQ(zv::print(zo_obj("a\tb")), "string(char([97 9 98]))");
    EXPECT_EQ(zv::print(zo_obj(tc_string, new matrix<std::string>(0, 3))), "strings(0,3)");
    EXPECT_EQ(zv::print(zo_obj(tc_int8, new matrix<int8>(0, 3))), "int8(zeros(0,3))");
    EXPECT_EQ(zv::print(zo_obj(tc_logical, new matrix<logical>(dim_vec{1, 1, 2}))), "logical(reshape([0 0],[1 1 2]))");
    EXPECT_EQ(zv::print(zo_obj(tc_cell, new cell_array(dim_vec{0, 2, 3}))), "cell(0,2,3)");

    auto* s = new structure();
    s->set_field("a", std::make_shared<zo_obj>(1.0));
    s->set_field("b", std::make_shared<zo_obj>(tc_cell, new cell_array(1, 2)));
    // The cell in b gets a second pair of braces, since struct() spreads a plain cell over the
    // elements of a struct array. The 1x2 struct below uses exactly that spreading with a single
    // pair.
    EXPECT_EQ(zv::print(zo_obj(tc_struct, s)), "struct('a', 1, 'b', {{[], []}})");
    auto* sa = new structure(1, 2);
    sa->create_field_table("x");
    EXPECT_EQ(zv::print(zo_obj(tc_struct, sa)), "struct('x', {[], []})");
    EXPECT_EQ(zv::print(zo_obj(tc_struct, new structure(0, 0))), "repmat(struct(),[0 0])");

    EXPECT_EQ(zv::print(zo_obj(tc_function_handle, new function_handle("sin", 1))), "@sin");
    EXPECT_EQ(zv::print(zo_obj(tc_function_handle, new function_handle("@(x) x+1", 0))), "@(x) x+1");
    auto meta = std::make_shared<object_meta>("Account", "bank.Account", true);
    EXPECT_EQ(zv::print(zo_obj(tc_handle, new handle(meta))), "<bank.Account handle>");

    std::vector<std::string> names{"lo", "hi"};
    // Codes count from 1 into names: 2 is 'hi', 1 is 'lo', and the middle one, which is left
    // unset, prints as ''.
    auto* c = new categorical(1, 3, false, &names, categorical::ordinal);
    c->codes()[0] = 2;
    c->codes()[2] = 1;
    EXPECT_EQ(zv::print(zo_obj(tc_categorical, c)), "categorical({'hi', '', 'lo'}, {'lo', 'hi'}, 'Ordinal', true)");

    // The triplet counts from 0 and the text from 1, so row 1, column 0 prints as 2,1. The
    // trailing 2,2 is the size.
    auto* sp = new sparse_matrix<logical>(std::vector<triplet<logical>>{{1, 0, true}}, 2, 2);
    EXPECT_EQ(zv::print(zo_obj(tc_sparse_logical, sp)), "sparse(2,1,true,2,2)");
    // With no stored elements the class would be lost, so the empty value list is written as
    // single([]).
    EXPECT_EQ(zv::print(zo_obj(tc_sparse_single, new sparse_matrix<single>(0, 3, 0))), "sparse([],[],single([]),0,3)");
}

} // namespace
