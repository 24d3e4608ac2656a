#pragma once
// printf-style formatting into a std::string of exactly the needed length.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>

namespace zenvol {

// What vsnprintf answers for the format and the arguments after it.
int vsnprintf_forward(char* buffer, std::size_t size, const char* format, ...);

namespace detail {
template <class A> decltype(auto) vararg(const A& a)
{
    if constexpr (std::is_array_v<A>)
        return static_cast<const std::remove_extent_t<A>*>(a);
    else if constexpr (std::is_same_v<A, std::string>)
        return a.c_str();
    else
        return (a);
}
} // namespace detail

// Formats with a size probe, a buffer of n + 1 and a second pass; positional
// placeholders ("%2$s") are resolved by the C library.
template <class... Args> std::string sprintf_to_string(const char* format, const Args&... args)
{
    int n = vsnprintf_forward(nullptr, 0, format, detail::vararg(args)...);
    char* buffer = new char[static_cast<std::size_t>(static_cast<long>(n + 1) > 0 ? n + 1 : 0)];
    try {
        vsnprintf_forward(buffer, static_cast<std::size_t>(n + 1), format, detail::vararg(args)...);
        std::string s(buffer, static_cast<std::size_t>(n));
        delete[] buffer;
        return s;
    } catch (...) {
        delete[] buffer;
        throw;
    }
}

} // namespace zenvol
