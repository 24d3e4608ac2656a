#pragma once
// Element-by-element tests into a logical array, parallel for large arrays.
#include "zenvol/zenvol.hpp"

namespace zenvol::frame {

// Arrays of at least this many elements (or stored values) are tested in an
// OpenMP parallel loop; the result does not depend on the path taken.
inline constexpr long parallel_test_threshold = 101;

template <class T, class Test> void mark_elements(const T* src, bool* dst, long n, bool parallel, const Test& test)
{
    if (parallel && n >= parallel_test_threshold) {
#pragma omp parallel for schedule(static)
        for (long i = 0; i < n; ++i)
            dst[i] = test(src[i]);
    } else {
        for (long i = 0; i < n; ++i)
            dst[i] = test(src[i]);
    }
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
