#pragma once
// Size arithmetic shared by the rearranging builtins: 64-bit products that
// report overflow instead of wrapping, and the trimming of size vectors.
#include "zenvol/helpers.hpp"

namespace zenvol::shape {

// Product of the extents: 0 when any is 0, -1 when it does not fit in 64 bits.
inline long checked_product(const dim_vec& d)
{
    long p = 1;
    bool overflow = false;
    for (long x : d) {
        if (x == 0)
            return 0;
        overflow = overflow || __builtin_mul_overflow(p, x, &p);
    }
    return overflow ? -1 : p;
}

// False when the extents other than zeros multiply past a long: an empty
// array of such a shape has strides that cannot be represented.
inline bool extents_fit(const dim_vec& d)
{
    long p = 1;
    for (long x : d)
        if (x != 0 && __builtin_mul_overflow(p, x, &p))
            return false;
    return true;
}

// Elements of a value with a shape (1 for an empty dimension vector).
inline long element_count(const zo_obj& v) { return checked_product(internal::getDimVec(v)); }

// a * b and a + b of counts, or the size error when the result cannot be represented.
long mul_size(long a, long b);
long add_size(long a, long b);

// Column-major strides of a dimension vector, in elements.
inline dim_vec column_strides(const dim_vec& d)
{
    dim_vec s(d.size(), 1);
    for (std::size_t k = 1; k < d.size(); ++k)
        s[k] = s[k - 1] * d[k - 1];
    return s;
}

// Classes whose one-element values count as scalars (factors, subscripts,
// the scalars that fliplr and flipud return as they are).
inline bool scalar_argument_class(int c)
{
    return is_dense_code(c) || c == tc_string || c == tc_handle || is_sparse_code(c) ||
           (c >= tc_datetime && c <= tc_calendar_duration) || c == tc_categorical;
}

// Trailing entries 1 dropped while more than two entries remain.
inline void trim_trailing_ones(dim_vec& d)
{
    while (d.size() > 2 && d.back() == 1)
        d.pop_back();
}

} // namespace zenvol::shape
