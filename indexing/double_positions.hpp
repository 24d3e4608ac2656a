#pragma once
// Reading a double subscript as a position without a branch: a double x in
// [0, 2^52) is a whole number exactly when x + 2^52 gives x back after
// subtracting 2^52, and the low bits of that sum are then x itself.
#include <algorithm>
#include <bit>

namespace zenvol {

class double_positions {
public:
    // Positions 1 to limit are accepted (and never beyond 2^52 - 1).
    explicit double_positions(long limit)
        : high_(static_cast<double>(std::min(limit, static_cast<long>(two_52) - 1)))
    {
    }

    // Whether x is a whole number in [1, limit].
    [[gnu::always_inline]] bool accepts(double x) const
    {
        return (x >= 1.0) & (x <= high_) & ((x + two_52) - two_52 == x);
    }

    // The 0-based position of an accepted x. Wrapping arithmetic: for any
    // other x the result is some number and must not be used to address.
    [[gnu::always_inline]] static long position(double x)
    {
        return static_cast<long>(std::bit_cast<unsigned long>(x + two_52) - offset);
    }

    // position(x) is the bits of x + two_52 less offset (vector loops spell it out).
    static constexpr double two_52 = 4503599627370496.0;
    static constexpr unsigned long offset = std::bit_cast<unsigned long>(two_52) + 1;

private:
    double high_;
};

} // namespace zenvol
