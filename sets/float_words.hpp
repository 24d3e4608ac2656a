#pragma once
// Floats sorted as ordered words (sign-magnitude turned into plain unsigned
// order), which the vector sort takes whatever their value; the C-alone
// paths of union and setxor sort their keys this way.
#include <bit>
#include <cstdint>
#include <type_traits>

namespace zenvol::sets {

template <class T> using float_word = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
template <class T> constexpr float_word<T> float_top = float_word<T>(1) << (8 * sizeof(T) - 1);
template <class T> float_word<T> to_word(T v)
{
    const auto b = std::bit_cast<float_word<T>>(v);
    return (b & float_top<T>) ? float_word<T>(~b) : float_word<T>(b | float_top<T>);
}
template <class T> T from_word(float_word<T> w)
{
    return std::bit_cast<T>((w & float_top<T>) ? float_word<T>(w & ~float_top<T>) : float_word<T>(~w));
}

} // namespace zenvol::sets
