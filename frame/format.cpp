/*
 * Wraps its variadic arguments in a va_list for std::vsnprintf and returns that call's result
 * unchanged.
 */
#include <cstdio>

#include "frame/format.hpp"

namespace zenvol {

int vsnprintf_forward(char* buffer, std::size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n;
}

} // namespace zenvol
