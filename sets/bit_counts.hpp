#pragma once
// The set bits of a word, for the tables that rank values by the bits below
// them (ismember's table of a short range, unique's first places).
#include <cstdint>

namespace zenvol::sets {

// A few steps without branches: the library is built for processors that
// may lack the instruction, where std::popcount calls a function.
inline std::uint32_t count_bits(std::uint32_t v)
{
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return (((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24;
}
inline std::uint64_t count_bits(std::uint64_t v)
{
    return count_bits(static_cast<std::uint32_t>(v)) + count_bits(static_cast<std::uint32_t>(v >> 32));
}

} // namespace zenvol::sets
