/*
 * Turns a double or float into the shortest decimal text that reads back as the same value,
 * spelling out NaN and the infinities.
 */
#include <charconv>
#include <cmath>

#include "zenvol/number_text.hpp"

namespace zenvol {

namespace {
template <class F> std::string shortest(F v)
{
    if (v != v)
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

std::string format_number(double v) { return shortest(v); }
std::string format_number(float v) { return shortest(v); }

} // namespace zenvol
