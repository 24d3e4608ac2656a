// setdiff against a plain reference: unique of A, then every entry (row) of
// C0 scanned against every entry (row) of B with the pair's equality written
// out directly, on random data with duplicates, NaN, signed zeros, complex
// parts and values where integers stop being exact in single and double.
// Also what setxor relies on: the slots that setdiff writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "frame/frame.hpp"
#include "sets/sets.hpp"
#include "sets/set_values.hpp"

using namespace zenvol;

namespace {

using testing_values::make_value;

V word(const char* w) { return std::make_shared<zo_obj>(w, tc_char); }

// The equality of an integer a with an element b of any dense class, as the
// language defines it: exact for integers (char bytes signed), in b's
// precision for floating b, complex b only with a zero imaginary part.
template <class A, class B> bool reference_equal(A a, const B& b)
{
    if constexpr (is_complex_v<B>) {
        using F = typename B::value_type;
        return b.imag() == F(0) && static_cast<F>(a) == b.real();
    } else if constexpr (std::is_floating_point_v<B>) {
        return static_cast<B>(a) == b;
    } else if constexpr (std::is_same_v<B, char>) {
        return std::cmp_equal(a, static_cast<signed char>(b));
    } else if constexpr (std::is_same_v<B, bool>) {
        return std::cmp_equal(a, b ? 1 : 0);
    } else {
        return std::cmp_equal(a, b);
    }
}

// C and ia of the plain scan.
template <class A, class B>
std::pair<std::vector<A>, std::vector<double>> reference_setdiff(const V& a, const V& b, bool rows, bool stable)
{
    Ins in{a};
    if (rows)
        in.push_back(word("rows"));
    if (stable)
        in.push_back(word("stable"));
    Outs u = frame::fresh_slots(2);
    builtin_unique(in, u);
    const auto& c0 = u[0]->get<matrix<A>>();
    const auto& i0 = u[1]->get<matrix<double>>();
    const auto& pb = b->get<matrix<B>>();
    std::vector<long> kept;
    const long n = rows ? c0.rows() : c0.numel(), width = rows ? c0.cols() : 1;
    const long nb = rows ? pb.rows() : pb.numel();
    for (long r = 0; r < n; ++r) {
        bool found = false;
        for (long s = 0; s < nb && !found; ++s) {
            bool equal = true;
            for (long k = 0; k < width && equal; ++k)
                equal = reference_equal(c0[r + k * c0.rows()], pb[s + k * pb.rows()]);
            found = equal;
        }
        if (!found)
            kept.push_back(r);
    }
    // C in column-major order of the kept entries (rows).
    std::vector<A> c;
    std::vector<double> ia;
    for (long k = 0; k < width; ++k)
        for (long r : kept)
            c.push_back(c0[r + k * c0.rows()]);
    for (long r : kept)
        ia.push_back(i0[r]);
    return {c, ia};
}

// Values drawn from a small pool (duplicates) of interesting numbers.
template <class T> std::vector<T> pool_values()
{
    std::vector<T> p;
    auto add = [&](long double x) {
        if constexpr (is_complex_v<T>) {
            using F = typename T::value_type;
            p.push_back(T(F(x), F(0)));
            p.push_back(T(F(x), F(-0.0)));
            p.push_back(T(F(x), F(1e-30)));
        } else if constexpr (std::is_floating_point_v<T>) {
            p.push_back(T(x));
        } else if constexpr (std::is_same_v<T, bool>) {
            p.push_back(x != 0);
        } else if (x >= (long double)std::numeric_limits<T>::min() &&
                   x <= (long double)std::numeric_limits<T>::max()) {
            p.push_back(static_cast<T>(x));
        }
    };
    for (long double x : {0.0L, 1.0L, -1.0L, 2.0L, 3.0L, -61.0L, 127.0L, 195.0L, 255.0L, 65535.0L,
                          16777216.0L, 16777217.0L, 16777218.0L, 4294967295.0L, 9007199254740992.0L,
                          9007199254740993.0L, 9223372036854775807.0L, 18446744073709551615.0L})
        add(x);
    if constexpr (std::is_floating_point_v<T>) {
        p.push_back(std::numeric_limits<T>::quiet_NaN());
        p.push_back(T(-0.0));
        p.push_back(T(2.5));
    }
    if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        p.push_back(T(std::numeric_limits<F>::quiet_NaN(), 0));
        p.push_back(T(3, std::numeric_limits<F>::quiet_NaN()));
    }
    for (int k = -5; k < 40; ++k)
        add(k);
    return p;
}

template <class T> std::vector<T> draw(std::mt19937& g, const std::vector<T>& pool, long n)
{
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<T> v(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = pool[pick(g)];
    return v;
}

// An element as an exact (real, imaginary) pair, so that one plain function compares results.
using exact = std::pair<long double, long double>;
template <class T> exact as_exact(const T& v)
{
    if constexpr (is_complex_v<T>)
        return {v.real(), v.imag()};
    else
        return {static_cast<long double>(v), 0};
}

struct setdiff_result {
    int type = 0;
    std::vector<exact> c;
    std::vector<double> ia;
};

void expect_same(const setdiff_result& got, const setdiff_result& want, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(got.type, want.type);
    ASSERT_EQ(got.c.size(), want.c.size());
    ASSERT_EQ(got.ia, want.ia);
    for (std::size_t k = 0; k < want.c.size(); ++k)
        ASSERT_TRUE(got.c[k] == want.c[k] || (got.c[k] != got.c[k] && want.c[k] != want.c[k])) << "entry " << k;
}

template <class A, class B> void compare_with_reference(unsigned seed)
{
    std::mt19937 g(seed);
    const auto pa = pool_values<A>();
    const auto pb = pool_values<B>();
    for (long na : {1L, 7L, 60L, 400L})
        for (long nb : {0L, 3L, 50L, 300L})
            for (int mode = 0; mode < 4; ++mode) {
                const bool rows = mode >= 2, stable = mode % 2 == 1;
                const long cols = rows ? 2 : 1;
                const V a = make_value(draw(g, pa, na * cols), na, cols);
                const V b = make_value(draw(g, pb, nb * cols), nb, cols);
                setdiff_result want, got;
                auto [c, ia] = reference_setdiff<A, B>(a, b, rows, stable);
                want.type = class_code_v<A>;
                want.ia = ia;
                for (const A& x : c)
                    want.c.push_back(as_exact(x));
                Ins in{a, b};
                if (rows)
                    in.push_back(word("rows"));
                if (stable)
                    in.push_back(word("stable"));
                Outs out = frame::fresh_slots(2);
                builtin_setdiff(in, out);
                got.type = out[0]->type;
                for (const A& x : out[0]->get<matrix<A>>())
                    got.c.push_back(as_exact(x));
                const auto& got_ia = out[1]->get<matrix<double>>();
                got.ia.assign(got_ia.begin(), got_ia.end());
                const std::string where = "seed " + std::to_string(seed) + " na " + std::to_string(na) +
                                          " nb " + std::to_string(nb) + " mode " + std::to_string(mode);
                expect_same(got, want, where);
                // C alone: unique is asked for no positions then.
                Outs alone = frame::fresh_slots(1);
                builtin_setdiff(in, alone);
                ASSERT_EQ(alone[0]->type, want.type) << where;
                ASSERT_EQ(alone[0]->base()->dims(), out[0]->base()->dims()) << where;
                std::vector<exact> c1;
                for (const A& x : alone[0]->get<matrix<A>>())
                    c1.push_back(as_exact(x));
                ASSERT_EQ(c1, want.c) << where;
            }
}

TEST(SetdiffCore, IntegerPairsAgreeWithThePlainScan)
{
    compare_with_reference<int32, int32>(1);
    compare_with_reference<uint8, int8>(3);
    compare_with_reference<int16, char>(4);
    compare_with_reference<uint16, bool>(5);
    compare_with_reference<int64, uint64>(6);
    compare_with_reference<uint64, int64>(7);
    compare_with_reference<int32, single>(8);
    compare_with_reference<int64, double>(9);
    compare_with_reference<int64, complex_double>(12);
    compare_with_reference<uint16, complex_single>(13);
}

// setxor hands two slots sharing one fresh value and reads both afterwards.
TEST(Setdiff, SharedSlotsGetTwoResults)
{
    const V a = make_value<int8>({3, 1, 2, 1}, 1, 4);
    const V b = make_value<int8>({2}, 1, 1);
    for (const V& first : {a, make_value<int8>({}, 0, 3)}) {
        W shared = std::make_shared<zo_obj>();
        Outs out{shared, shared};
        Ins in{first, b};
        builtin_setdiff(in, out);
        ASSERT_NE(out[0].get(), out[1].get());
        EXPECT_EQ(out[0]->type, tc_int8);
        EXPECT_EQ(out[1]->type, tc_double);
        EXPECT_EQ(out[0]->base()->numel(), out[1]->base()->numel());
    }
    W shared = std::make_shared<zo_obj>();
    Outs out{shared, shared};
    Ins in{std::make_shared<zo_obj>(std::string("x")), std::make_shared<zo_obj>(std::string("y"))};
    builtin_setdiff(in, out);
    ASSERT_NE(out[0].get(), out[1].get());
    EXPECT_EQ(out[0]->type, tc_string);
    EXPECT_EQ(out[1]->get<matrix<double>>()[0], 1.0);
}

// A slot that holds an operand: the result is still computed from the operand.
TEST(Setdiff, SlotSharingAnOperand)
{
    W a = std::make_shared<zo_obj>(zo_obj(int32(5)));
    a->get<matrix<int32>>() = matrix<int32>(1, 3, 5);
    a->get<matrix<int32>>()[1] = 7;
    W b = std::make_shared<zo_obj>(zo_obj(int32(7)));
    Outs out{b};
    Ins in{a, b};
    builtin_setdiff(in, out);
    const auto& c = out[0]->get<matrix<int32>>();
    ASSERT_EQ(c.numel(), 1);
    EXPECT_EQ(c[0], 5);
}

} // namespace
