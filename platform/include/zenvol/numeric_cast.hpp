#pragma once
// zvbase: element conversion between the numeric, char and logical classes,
// on the element rules of the library's conversion builtins.
#include <stdexcept>
#include <string>

#include "zenvol/host_messages.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::internal {

// A new value of class code with value's elements converted and value's
// shape, or null for a pair that is not converted. Pairs: dense 1-14 to
// dense 1-14; dense 9-12 and 14 to sparse 26-30 (two-dimensional sources);
// sparse to sparse; sparse to dense 9-12 and 14. Integer targets saturate,
// round halves away from zero and take NaN as 0, reading char bytes as
// 0..255; floating targets read char bytes as -128..127 and give complex
// targets imaginary part 0; a char target is rounded, NaN 0, clamped to
// 0..255; a NaN meeting a logical target throws std::invalid_argument.
// A value that already has the class comes back sharing its payload.
W matrix_numeric_cast(const V& value, int code);

// The same for a class fixed at compile time; an unconverted pair throws
// std::invalid_argument instead of giving null.
template <int N> W matrix_numeric_cast(const V& value)
{
    static_assert((N >= 1 && N <= 14) || (N >= 26 && N <= 30), "not a numeric, char or logical class");
    W result = matrix_numeric_cast(value, N);
    if (!result)
        throw std::invalid_argument(host_format(class_conversion_id, type_str(value->type), type_str(N)));
    return result;
}

} // namespace zenvol::internal
