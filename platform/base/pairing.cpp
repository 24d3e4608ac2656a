/*
 * Maps a linear index in one array to the matching index in another whose length-1 dimensions are
 * repeated. Subscripts are zero-based, first dimension fastest. For dims (3, 4) and b (3, 1),
 * index 7 becomes (1, 2), then (1, 0), then 1.
 */
#include <algorithm>

#include "zenvol/text.hpp"

namespace zenvol::internal {

bool check_dim_compatibility(const dim_vec& a, const dim_vec& b)
{
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const long ak = k < a.size() ? a[k] : 1;
        const long bk = k < b.size() ? b[k] : 1;
        // One-sided: only b may be 1 where a is not.
        if (bk != ak && bk != 1)
            return false;
    }
    return true;
}

dim_vec ind2sub(const dim_vec& dims, long i)
{
    dim_vec subs(dims.size(), 0);
    for (std::size_t k = 0; k < dims.size(); ++k) {
        const long d = dims[k];
        // Stops before a division by zero.
        if (d <= 0)
            break;
        subs[k] = i % d;
        i /= d;
    }
    return subs;
}

dim_vec transfer_subscripts(const dim_vec& subs, const dim_vec& b)
{
    dim_vec out(b.size(), 0);
    for (std::size_t k = 0; k < b.size(); ++k)
        out[k] = b[k] == 1 || k >= subs.size() ? 0 : subs[k];
    return out;
}

long sub2ind(const dim_vec& dims, const dim_vec& subs)
{
    long index = 0;
    long stride = 1;
    for (std::size_t k = 0; k < dims.size(); ++k) {
        if (k < subs.size())
            index += subs[k] * stride;
        stride *= dims[k];
    }
    return index;
}

} // namespace zenvol::internal
