#pragma once
// Element-by-element tests into a logical array.
#include <type_traits>

#include "frame/loops.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::frame {

// dst[i] = test(src[i]) under the library's loop policy. Stored as the
// bytes 0 and 1, which vectorise where bool stores do not; floating elements
// in the widest vectors (isnan of 1e6 doubles from 1.2 to 0.2 ns an element).
template <class T, class Test> void mark_elements(const T* src, bool* dst, long n, const Test& test)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(dst);
    auto mark = [&](const T& v) -> unsigned char { return test(v); };
    if constexpr (std::is_floating_point_v<T>)
        map_elements_widest(src, bytes, n, mark);
    else
        map_elements(src, bytes, n, mark);
}

// Output 0 becomes a fresh logical payload of its own, resized to d (all false).
inline matrix<logical>& fresh_logical(zo_obj& out, const dim_vec& d)
{
    out.reset(tc_logical, false);
    out.copy_on_write(false);
    out.base()->resize(d);
    return out.get<matrix<logical>>();
}

} // namespace zenvol::frame
