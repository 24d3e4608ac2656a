/*
 * Multiplies and adds element counts with overflow detection, raising the too-large size error
 * instead of handing back a wrapped number.
 */
#include "frame/frame.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"

namespace zenvol::shape {

long mul_size(long a, long b)
{
    long r;
    if (__builtin_mul_overflow(a, b, &r))
        frame::user_error(shape_msg::too_large);
    return r;
}

long add_size(long a, long b)
{
    long r;
    if (__builtin_add_overflow(a, b, &r))
        frame::user_error(shape_msg::too_large);
    return r;
}

} // namespace zenvol::shape
