// swapbytes: both sides of the parallel threshold, and bit patterns kept exactly.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

TEST(Swapbytes, BothSidesOfTheParallelThresholdReverseEveryElement)
{
    zv::library lib;
    for (long n : {100L, 101L}) {
        std::vector<double> v(static_cast<std::size_t>(n));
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

} // namespace
