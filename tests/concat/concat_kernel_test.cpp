// Concatenation's functions called by name, as other subsystems call them:
// the engine with its flag, and the block transfers whose destination a
// concatenation never reaches with that source.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "concat/blt_family.hpp"
#include "concat/concat.hpp"
#include "support/errors.hpp"
#include "support/values.hpp"

using namespace zenvol;
using namespace zvtest;

namespace {

TEST(ConcatEngineKernel, FlagTestsTheColumnsOfLaterEmptyPieces)
{
    // The second piece is 0x2 beside a 2x3 one. Without the flag an empty piece is skipped
    // whatever its width; with it the 2 columns must match the 3, and the call throws.
    Ins in{array<double>({2, 3}, {1, 2, 3, 4, 5, 6}), array<double>({0, 2}, {})};
    Outs out{std::make_shared<zo_obj>()};
    vertcat_values(in, out, false);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 3}));
    EXPECT_EQ(thrown_message([&] { vertcat_values(in, out, true); }), "要串联的数组维度不一致。");
    // With three columns the empty piece passes the strict test and still adds no rows.
    Ins fits{array<double>({2, 3}, {1, 2, 3, 4, 5, 6}), array<double>({0, 3}, {})};
    vertcat_values(fits, out, true);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 3}));
    // Output counts come from the host's catalogue here.
    Outs none;
    EXPECT_EQ(thrown_message([&] { vertcat_values(fits, none, false); }), "输出参数过少。");
}

TEST(BlockTransfer, ConversionsAsKernels)
{
    matrix<char> bytes(1, 2);
    // As a signed char this byte is 195 - 256 = -61. int8 keeps that value, whereas uint8 has no
    // negative numbers and clamps it to 0.
    bytes[0] = static_cast<char>(0xC3);
    bytes[1] = 'A';
    matrix<int8> i8(1, 3);
    // The column offset of 1 leaves element 0 at its initial zero.
    blt(i8, 0, 1, bytes);
    EXPECT_EQ(i8[0], 0);
    EXPECT_EQ(i8[1], -61);
    EXPECT_EQ(i8[2], 65);
    matrix<uint8> u8(1, 2);
    blt(u8, 0, 0, bytes);
    EXPECT_EQ(u8[0], 0);
    EXPECT_EQ(u8[1], 65);

    matrix<double> d(2, 2);
    d[0] = 1;
    // Negative zero counts as zero. NaN becomes false here, though a plain C++ conversion of NaN
    // to bool gives true, so this transfer can't be replaced by a cast.
    d[1] = -0.0;
    d[2] = std::numeric_limits<double>::quiet_NaN();
    d[3] = std::numeric_limits<double>::infinity();
    matrix<logical> l(2, 2);
    blt(l, 0, 0, d);
    EXPECT_EQ(std::vector<bool>(l.begin(), l.end()), (std::vector<bool>{true, false, false, true}));
    // A purely imaginary 5i gives false: a nonzero imaginary part isn't enough.
    matrix<complex_double> z(1, 1, complex_double(0, 5));
    matrix<logical> lone(1, 1);
    blt(lone, 0, 0, z);
    EXPECT_FALSE(lone[0]);

    matrix<uint64> big(1, 2);
    // 2^64 - 1 has no exact double and rounds up to 2^64. 2^63 is exact, but would come out
    // negative if it passed through a signed 64-bit integer.
    big[0] = std::numeric_limits<uint64>::max();
    big[1] = uint64(1) << 63;
    matrix<double> wide(1, 2);
    blt(wide, 0, 0, big);
    EXPECT_EQ(wide[0], 18446744073709551616.0);
    EXPECT_EQ(wide[1], 9223372036854775808.0);
}

TEST(BlockTransfer, ClippedToTheDestination)
{
    // Placed at row 1, column 2 of a 2x3 matrix, the 2x2 block has room for its corner only, at
    // linear index 1 + 2 * 2 = 5.
    matrix<double> src(dim_vec{2, 2, 3}, 7.0);
    matrix<double> dst(2, 3);
    blt(dst, 1, 2, src); // one row, one column, the first page
    EXPECT_EQ(std::vector<double>(dst.begin(), dst.end()), (std::vector<double>{0, 0, 0, 0, 0, 7}));
    // Row offset 2 equals the number of rows, so the clipped block is empty and the destination
    // keeps its values.
    blt(dst, 2, 0, src); // nothing falls inside
    EXPECT_EQ(std::vector<double>(dst.begin(), dst.end()), (std::vector<double>{0, 0, 0, 0, 0, 7}));
}

} // namespace
