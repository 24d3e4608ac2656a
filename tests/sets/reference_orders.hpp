#pragma once
// The element orders of the set engine written out plainly, for the
// reference kernels of the set tests.
#include <cmath>
#include <string>
#include <type_traits>

#include "zenvol/zenvol.hpp"

namespace set_reference {

using namespace zenvol;

template <class T> bool ref_nan(const T& v)
{
    if constexpr (is_complex_v<T>)
        return std::isnan(v.real()) || std::isnan(v.imag());
    else if constexpr (std::is_floating_point_v<T>)
        return std::isnan(v);
    else
        return false;
}

// Key order of the position maps: numbers, char as signed bytes, complex
// by magnitude then angle, strings by unsigned bytes.
template <class T> struct ref_less {
    bool operator()(const T& a, const T& b) const
    {
        if constexpr (is_complex_v<T>) {
            const auto ma = std::hypot(a.real(), a.imag()), mb = std::hypot(b.real(), b.imag());
            if (ma != mb)
                return ma < mb;
            return std::atan2(a.imag(), a.real()) < std::atan2(b.imag(), b.real());
        } else if constexpr (std::is_same_v<T, char>) {
            return static_cast<signed char>(a) < static_cast<signed char>(b);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return a.compare(b) < 0;
        } else {
            return a < b;
        }
    }
};

} // namespace set_reference
