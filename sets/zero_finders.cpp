// The zero finders of sparse operands: where the first and the last element
// that is zero (implicit, or stored and zero by its class's rule) stands.
#include <cmath>

#include "sets/sets.hpp"

namespace zenvol {
namespace {

// A stored complex value is zero when its magnitude is, in its own precision.
template <class T> bool stored_is_zero(const T& v)
{
    if constexpr (is_complex_v<T>)
        return std::hypot(v.real(), v.imag()) == 0;
    else if constexpr (std::is_same_v<T, logical>)
        return !v;
    else
        return v == T(0);
}

template <class T> std::int64_t first_zero(const sparse_matrix<T>& a)
{
    const long rows = a.rows(), cols = a.cols();
    if (cols < 1)
        return -1;
    const long* jc = a.jc();
    const long* ir = a.ir();
    // The first unstored row of the first column that is not full.
    std::int64_t g = -1;
    for (long c = 0; c < cols && g < 0 && rows >= 1; ++c) {
        const long count = jc[c + 1] - jc[c];
        if (count >= rows)
            continue;
        long j = 0;
        while (j < count && ir[jc[c] + j] == j)
            ++j;
        g = std::int64_t(c) * rows + j;
    }
    for (long c = 0; c < cols; ++c)
        for (long k = jc[c]; k < jc[c + 1]; ++k) {
            const std::int64_t p = std::int64_t(c) * rows + ir[k];
            if (g >= 0 && p > g)
                return g;
            if (stored_is_zero(a.pr()[k]))
                return p;
        }
    return g;
}

template <class T> std::int64_t last_zero(const sparse_matrix<T>& a)
{
    const long rows = a.rows(), cols = a.cols();
    if (cols < 1)
        return -1;
    const long* jc = a.jc();
    const long* ir = a.ir();
    std::int64_t g = -1;
    for (long c = cols - 1; c >= 0 && g < 0; --c) {
        if (jc[c + 1] - jc[c] >= rows)
            continue;
        long n = rows, k = jc[c + 1] - 1;
        while (n >= 1 && k >= jc[c] && ir[k] == n - 1) {
            --n;
            --k;
        }
        if (n >= 1)
            g = std::int64_t(c) * rows + n - 1;
    }
    for (long c = cols - 1; c >= 0; --c)
        for (long k = jc[c + 1] - 1; k >= jc[c]; --k) {
            const std::int64_t p = std::int64_t(c) * rows + ir[k];
            if (g >= 0 && p < g)
                return g;
            if (stored_is_zero(a.pr()[k]))
                return p;
        }
    return g;
}

} // namespace

std::int64_t sparse_first_zero_index_double(const sparse_matrix<double>& a) { return first_zero(a); }
std::int64_t sparse_first_zero_index_single(const sparse_matrix<single>& a) { return first_zero(a); }
std::int64_t sparse_first_zero_index_complex(const sparse_matrix<complex_double>& a) { return first_zero(a); }
std::int64_t sparse_first_zero_index_complex_single(const sparse_matrix<complex_single>& a) { return first_zero(a); }
std::int64_t sparse_first_zero_index_logical(const sparse_matrix<logical>& a) { return first_zero(a); }
std::int64_t sparse_last_zero_index_double(const sparse_matrix<double>& a) { return last_zero(a); }
std::int64_t sparse_last_zero_index_single(const sparse_matrix<single>& a) { return last_zero(a); }
std::int64_t sparse_last_zero_index_complex(const sparse_matrix<complex_double>& a) { return last_zero(a); }
std::int64_t sparse_last_zero_index_complex_single(const sparse_matrix<complex_single>& a) { return last_zero(a); }
std::int64_t sparse_last_zero_index_logical(const sparse_matrix<logical>& a) { return last_zero(a); }

} // namespace zenvol
