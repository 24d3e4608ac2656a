#pragma once
// Element-by-element tests into a logical array.
#include "frame/loops.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::frame {

// dst[i] = test(src[i]) under the library's loop policy.
template <class T, class Test> void mark_elements(const T* src, bool* dst, long n, const Test& test)
{
    map_elements(src, dst, n, [&](const T& v) -> bool { return test(v); });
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
