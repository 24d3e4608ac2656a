// double and single: payload sharing, both sides of the parallel threshold, string texts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

// Runs the double and single builtins over stored classes, sizes and texts and compares the
// results with plain C++ casts. Inputs already in the target precision must hand their payload on,
// and the others are converted element by element. Sizes of 100 and 101 are run through the same
// checks, so the serial and the parallel path have to agree with the cast.
class FloatingClasses : public ::testing::Test {
protected:
    zv::library lib;
};

TEST_F(FloatingClasses, ValuesOfTheTargetPrecisionShareTheirPayload)
{
    // The payloads here are null, so the builtin has to pass them on without looking inside.
    auto same = [](const std::string& name, W x) {
        W slot = std::make_shared<zo_obj>();
        Outs out{slot};
        Ins in{x};
        lookup_builtin_function(name)(in, out);
        EXPECT_EQ(out[0].get(), slot.get()) << name;
        EXPECT_EQ(slot->type, x->type) << name;
        EXPECT_EQ(slot->payload.get(), x->payload.get()) << name;
    };
    for (int code : {tc_double, tc_complex_double, tc_sparse_double, tc_sparse_complex_double})
        same("double", std::make_shared<zo_obj>(code, nullptr));
    for (int code : {tc_single, tc_complex_single, tc_sparse_single, tc_sparse_complex_single})
        same("single", std::make_shared<zo_obj>(code, nullptr));
}

// Dense and sparse, 100 and 101 elements: the parallel path gives what the element rule gives.
TEST_F(FloatingClasses, BothSidesOfTheParallelThreshold)
{
    std::mt19937 gen(7);
    // The range goes far past 2^24, where single can no longer hold every integer, so the rounding
    // of the cast is tested too.
    std::uniform_int_distribution<int> any(-2000000000, 2000000000);
    for (long n : {100L, 101L}) {
        std::vector<int32> v(static_cast<std::size_t>(n));
        for (auto& e : v)
            e = any(gen);
        Outs r = zv::call("single", {dense<int32>({n, 1}, v)});
        ASSERT_EQ(r[0]->type, tc_single);
        for (long i = 0; i < n; ++i)
            ASSERT_EQ(elements<single>(r[0])[i], static_cast<float>(v[static_cast<std::size_t>(i)])) << i;

        std::vector<triplet<double>> t;
        // There is one entry per row, in column i % 3. Up to row 59 the value rounds to 1.0f, and
        // from row 60 on to the next single above it, because 6.0e-8 is more than half the spacing
        // of 1.19e-7.
        for (long i = 0; i < n; ++i)
            t.push_back({i, i % 3, 1.0 + i * 1e-9});
        Outs s = zv::call("single", {sparse<double>(n, 3, t)});
        ASSERT_EQ(s[0]->type, tc_sparse_single);
        const auto& m = s[0]->get<sparse_matrix<single>>();
        ASSERT_EQ(m.nnz(), n);
        for (long c = 0, k = 0; c < 3; ++c)
            for (long p = m.jc()[c]; p < m.jc()[c + 1]; ++p, ++k) {
                long row = m.ir()[p];
                ASSERT_EQ(row % 3, c);
                ASSERT_EQ(m.pr()[p], static_cast<float>(1.0 + row * 1e-9));
            }
        // As a signed char the byte 0xC3 is 195 - 256 = -61, the value expected in double.
        Outs d = zv::call("double", {dense<char>({1, n}, std::vector<char>(static_cast<std::size_t>(n), '\xC3'))});
        for (long i = 0; i < n; ++i)
            ASSERT_EQ(elements<double>(d[0])[i], -61.0);
    }
}

// Values that underflow to zero in single are no stored zeros.
TEST_F(FloatingClasses, SparseValuesThatBecomeZeroAreDropped)
{
    // The smallest positive single is about 1.4e-45, so 1e-50 turns into 0 and only the 2.0 in row
    // 1 stays.
    Outs r = zv::call("single", {sparse<double>(2, 2, {{0, 0, 1e-50}, {1, 1, 2.0}})});
    const auto& m = r[0]->get<sparse_matrix<single>>();
    ASSERT_EQ(m.nnz(), 1);
    EXPECT_EQ(m.ir()[0], 1);
    EXPECT_EQ(m.pr()[0], 2.0f);
    // Dropping an entry moves the later ones, so the column ends must be updated together with the
    // column starts.
    EXPECT_EQ(m.jce()[1], m.jc()[2]);
}

TEST_F(FloatingClasses, StringArraysKeepTheirNdShape)
{
    auto texts = std::make_shared<matrix<std::string>>(dim_vec{1, 2, 2});
    (*texts)[0] = "1.5";
    (*texts)[1] = "";
    (*texts)[2] = " -2e3";
    (*texts)[3] = "0x10";
    Outs r = zv::call("double", {std::make_shared<zo_obj>(tc_string, texts)});
    ASSERT_EQ(r[0]->type, tc_double);
    const auto& m = elements<double>(r[0]);
    EXPECT_EQ(m.dims(), (dim_vec{1, 2, 2}));
    EXPECT_EQ(m[0], 1.5);
    // An empty text is not a number and gives NaN, not 0.
    EXPECT_TRUE(std::isnan(m[1]));
    EXPECT_EQ(m[2], -2000.0);
    EXPECT_EQ(m[3], 16.0);
}

TEST_F(FloatingClasses, CategoricalGivesItsCodesWithZeroForUndefined)
{
    std::vector<std::string> names{"a", "b"};
    auto c = std::make_shared<categorical>(dim_vec{2, 2}, false, &names, categorical::plain);
    // Codes count the names from 1, so 2 stands for "b" and 0 for an undefined element.
    c->codes()[0] = 2;
    c->codes()[1] = 0;
    c->codes()[2] = 1;
    c->codes()[3] = 2;
    Outs r = zv::call("double", {std::make_shared<zo_obj>(tc_categorical, c)});
    ASSERT_EQ(r[0]->type, tc_double);
    EXPECT_EQ(elements<double>(r[0]).dims(), (dim_vec{2, 2}));
    EXPECT_EQ(std::vector<double>(elements<double>(r[0]).begin(), elements<double>(r[0]).end()),
              (std::vector<double>{2, 0, 1, 2}));
}

} // namespace
