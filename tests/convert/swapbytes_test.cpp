// swapbytes: both sides of the parallel threshold, and bit patterns kept exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include "convert/values.hpp"
#include "library.hpp"
#include "support/library_team.hpp"

using namespace convert_test;

namespace {

// Reverses the bytes of each element through the swapbytes builtin and compares the results as raw
// bytes, since many inputs are NaNs, which never compare equal as numbers. Fixed patterns cover
// lengths 100 and 101. Random patterns then cover the integer and floating classes against a
// byte-by-byte reference, with one thread and with four.
TEST(Swapbytes, BothSidesOfTheParallelThresholdReverseEveryElement)
{
    zv::library lib;
    for (long n : {100L, 101L}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        // The multiples of 0x0101010101 reach only the low five bytes, at most 0x6464646464 for i
        // = 100, so each element stays a quiet NaN with its own payload.
        for (long i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] = std::bit_cast<double>(0x7FF8000000000001ULL + static_cast<uint64>(i) * 0x0101010101ULL);
        Outs r = zv::call("swapbytes", {dense<double>({1, n}, v)});
        const auto& m = elements<double>(r[0]);
        ASSERT_EQ(m.numel(), n);
        for (long i = 0; i < n; ++i) {
            unsigned char a[8], b[8];
            std::memcpy(a, &v[static_cast<std::size_t>(i)], 8);
            std::memcpy(b, &m[i], 8);
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(a[k], b[7 - k]) << i;
        }
    }
}

// Each element's bytes reversed one at a time: the reference for the vector loops.
template <class T> std::vector<T> reversed_one_by_one(const std::vector<T>& v)
{
    // For one-byte classes the reversal changes nothing, so the reference equals the input.
    std::vector<T> r(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v[i], sizeof(T));
        std::reverse(b, b + sizeof(T));
        std::memcpy(&r[i], b, sizeof(T));
    }
    return r;
}

// Random bit patterns (NaN payloads, -0, denormals, infinities among them for
// the floating classes), at lengths around the vector widths and the team's
// threshold, on one thread and on the team.
template <class T> void check_random_patterns(std::mt19937_64& gen)
{
    for (long n : {0L, 1L, 3L, 31L, 33L, 1000L, 300001L}) {
        std::vector<T> v(static_cast<std::size_t>(n));
        for (T& x : v) {
            // Copying bytes instead of converting a number lets any pattern occur, including NaNs
            // with a payload.
            const std::uint64_t bits = gen();
            std::memcpy(&x, &bits, sizeof(T));
        }
        if constexpr (std::is_floating_point_v<T>)
            if (n >= 8) {
                v[0] = T(-0.0);
                v[1] = std::numeric_limits<T>::denorm_min();
                v[2] = std::numeric_limits<T>::quiet_NaN();
                v[3] = -std::numeric_limits<T>::infinity();
            }
        const std::vector<T> want = reversed_one_by_one(v);
        for (int threads : {1, 4}) {
            // The object is named so that it lives through the call and the checks; an unnamed
            // temporary would be destroyed at once.
            const zvtest::library_team team(threads);
            Outs r = zv::call("swapbytes", {dense<T>({1, n}, v)});
            const auto& m = elements<T>(r[0]);
            ASSERT_EQ(m.numel(), n);
            // The length 0 is handled first because memcmp must not be given null pointers, which
            // empty data may have.
            ASSERT_TRUE(n == 0 || std::memcmp(m.data(), want.data(), want.size() * sizeof(T)) == 0)
                << class_code_v<T> << " n=" << n;
        }
    }
}

TEST(Swapbytes, RandomBitPatternsOfEveryClassMatchTheBytesReversedOneByOne)
{
    zv::library lib;
    // One generator runs through all the calls, so adding or moving a class changes the patterns
    // of those after it.
    std::mt19937_64 gen(52);
    check_random_patterns<int8>(gen);
    check_random_patterns<uint8>(gen);
    check_random_patterns<int16>(gen);
    check_random_patterns<uint16>(gen);
    check_random_patterns<int32>(gen);
    check_random_patterns<uint32>(gen);
    check_random_patterns<single>(gen);
    check_random_patterns<int64>(gen);
    check_random_patterns<uint64>(gen);
    check_random_patterns<double>(gen);
}

} // namespace
