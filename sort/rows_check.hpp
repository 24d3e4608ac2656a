#pragma once
// The checks of issortedrows: adjacent rows compared lexicographically by the
// key columns, each key with its direction code (1 ascend, 2 descend,
// 3 monotonic, 4 strictascend, 5 strictdescend, 6 strictmonotonic; codes above
// 3 are strict). A monotonic code is fixed by the first unequal pair it meets.
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "sort/orders.hpp"
#include "sort/rows_api.hpp"

namespace zenvol::sorting {

// The direction list and the key being compared; a monotonic decision is
// written back into it.
struct check_keys {
    key_list& directions;
    std::size_t k;
    int code() const { return int(directions.size() == 1 ? directions[0] : directions[k]); }
    void decide(int code)
    {
        if (directions.size() == 1)
            directions[0] = code;
        else
            directions[k] = code;
    }
};

// +1 in order and decides the pair, 0 equal under a non-strict code, -1 out
// of order (or equal under a strict code); a pair that is neither less,
// equal nor greater (NaN) counts as out of ascending order.
template <class T> [[gnu::always_inline]] inline int direction_compare(const T& prev, const T& cur, int code)
{
    const bool ascending = code == 1 || code == 4;
    if (prev < cur)
        return ascending ? 1 : -1;
    if (cur < prev)
        return ascending ? -1 : 1;
    if (prev == cur)
        return code > 3 ? -1 : 0;
    return ascending ? -1 : 1;
}

// char compares its bytes as signed values.
template <> inline int direction_compare<char>(const char& prev, const char& cur, int code)
{
    return direction_compare(static_cast<int8>(prev), static_cast<int8>(cur), code);
}

template <class T> [[gnu::always_inline]] inline int issortedrows_order(const T& prev, const T& cur, check_keys& keys)
{
    int code = keys.code();
    if (code == 3 || code == 6) {
        const int up = code == 3 ? 1 : 4;
        const int r = direction_compare(prev, cur, up);
        if (r == 0)
            return 0;
        keys.decide(r > 0 ? up : up + 1);
        if (r > 0)
            return 1;
        code = up + 1;
    }
    return direction_compare(prev, cur, code);
}

// Missing values of the floating classes, placed by the effective placement:
// "first" for placement 1, or for "auto" under a descending code.
[[gnu::always_inline]] inline int missing_pair(bool prev_missing, bool cur_missing, int code, int missing)
{
    if (code > 3)
        return -1;
    if (prev_missing && cur_missing)
        return 0;
    const bool first = missing == 1 || (missing == 0 && (code == 2 || code == 5));
    return prev_missing == first ? 1 : -1;
}

template <class T> T sign_angle(T x) { return std::signbit(x) ? T(3.14159265358979323846) : T(0); }

template <class T> [[gnu::always_inline]] inline int issortedrows_compare(const T& prev, const T& cur, check_keys& keys, int missing, int method)
{
    if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        const bool pm = prev.real() != prev.real() || prev.imag() != prev.imag();
        const bool cm = cur.real() != cur.real() || cur.imag() != cur.imag();
        if (pm || cm)
            return missing_pair(pm, cm, keys.code(), missing);
        F p1, c1, p2, c2;
        if (method == 1) {
            p1 = prev.real(), c1 = cur.real(), p2 = prev.imag(), c2 = cur.imag();
        } else if (method == 2) {
            p1 = std::hypot(prev.real(), prev.imag()), c1 = std::hypot(cur.real(), cur.imag());
            p2 = std::atan2(prev.imag(), prev.real()), c2 = std::atan2(cur.imag(), cur.real());
        } else {
            return 0;
        }
        const int r = issortedrows_order(p1, c1, keys);
        return r != 0 ? r : issortedrows_order(p2, c2, keys);
    } else if constexpr (is_floating_v<T>) {
        const bool pm = prev != prev, cm = cur != cur;
        if (pm || cm)
            return missing_pair(pm, cm, keys.code(), missing);
        if (method == 1)
            return issortedrows_order(prev, cur, keys);
        if (method != 2)
            return 0;
        const int r = issortedrows_order(std::fabs(prev), std::fabs(cur), keys);
        return r != 0 ? r : issortedrows_order(sign_angle(prev), sign_angle(cur), keys);
    } else if constexpr (is_signed_int_v<T> || std::is_same_v<T, char>) {
        using S = std::conditional_t<std::is_same_v<T, char>, int8, T>;
        const S p = static_cast<S>(prev), c = static_cast<S>(cur);
        if (method == 1)
            return issortedrows_order(prev, cur, keys);
        if (method != 2)
            return 0;
        const int r = issortedrows_order(magnitude_of(p), magnitude_of(c), keys);
        return r != 0 ? r : issortedrows_order(sign_angle(double(p)), sign_angle(double(c)), keys);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return issortedrows_order(prev, cur, keys);
    } else { // unsigned integers and logical
        return method == 1 || method == 2 ? issortedrows_order(prev, cur, keys) : 0;
    }
}

template <class T>
bool issortedrows_dense(const matrix<T>& a, const key_list& columns, key_list& directions, int missing, int method)
{
    const std::int64_t rows = a.dims()[0];
    const std::size_t nk = columns.size();
    check_keys keys{directions, 0};
    for (std::int64_t i = 1; i < rows; ++i) {
        for (keys.k = 0; keys.k < nk; ++keys.k) {
            const T* column = a.data() + (columns[keys.k] - 1) * rows;
            const int r = issortedrows_compare(column[i - 1], column[i], keys, missing, method);
            if (r > 0)
                break;
            if (r < 0 || keys.code() > 3)
                return false;
        }
    }
    return true;
}

// Sparse: only stored entries are visited; the pair marks record which
// pairs of adjacent rows an earlier key column has already put in order.
template <class T>
bool issortedrows_sparse(const sparse_matrix<T>& a, const key_list& columns, key_list& directions, int missing,
                         int method)
{
    const long rows = a.dims()[0];
    std::vector<unsigned char> above(std::size_t(rows), 0), below(std::size_t(rows), 0);
    above[0] = 1;
    below[std::size_t(rows - 1)] = 1;
    check_keys keys{directions, 0};
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    auto compare = [&](const T& p, const T& q) {
        if constexpr (std::is_same_v<T, bool>)
            return issortedrows_order(p, q, keys);
        else
            return issortedrows_compare(p, q, keys, missing, method);
    };
    for (keys.k = 0; keys.k < columns.size(); ++keys.k) {
        const long c = long(columns[keys.k]) - 1;
        const long s = jc[c], n = jc[c + 1] - s;
        if (keys.code() > 3 && n < rows - 1)
            return false;
        for (long i = 0; i < n; ++i) {
            const long r = ir[s + i];
            const T x = pr[s + i];
            if (!above[std::size_t(r)]) {
                const T u = (i > 0 && ir[s + i - 1] == r - 1) ? pr[s + i - 1] : T{};
                const int o = compare(u, x);
                if (o < 0 || (o == 0 && keys.code() > 3))
                    return false;
                if (o > 0)
                    above[std::size_t(r)] = below[std::size_t(r - 1)] = 1;
            }
            if (!below[std::size_t(r)]) {
                const T w = (i < n - 1 && ir[s + i + 1] == r + 1) ? pr[s + i + 1] : T{};
                const int o = compare(x, w);
                if (o < 0 || (o == 0 && keys.code() > 3))
                    return false;
                if (o > 0)
                    below[std::size_t(r)] = above[std::size_t(r + 1)] = 1;
            }
        }
    }
    return true;
}

// One check per class (C: a dense element type, std::string or
// sparse_matrix<T>), compiled in the file of its storage.
template <class C> inline constexpr bool is_sparse_storage = false;
template <class T> inline constexpr bool is_sparse_storage<sparse_matrix<T>> = true;

template <class C>
bool issortedrows_typed(const zo_obj& a, const key_list& columns, key_list& directions, int missing, int method)
{
    if constexpr (is_sparse_storage<C>)
        return issortedrows_sparse(a.get<C>(), columns, directions, missing, method);
    else
        return issortedrows_dense(a.get<matrix<C>>(), columns, directions, missing, method);
}

#define ZV_ISSORTEDROWS_CLASSES(X)                                                                                 \
    X(int8) X(int16) X(int32) X(int64) X(uint8) X(uint16) X(uint32) X(uint64) X(double) X(single)                  \
    X(complex_double) X(complex_single) X(char) X(logical) X(std::string)
#define ZV_ISSORTEDROWS_SPARSE_CLASSES(X)                                                                          \
    X(sparse_matrix<double>) X(sparse_matrix<single>) X(sparse_matrix<complex_double>)                             \
    X(sparse_matrix<complex_single>) X(sparse_matrix<logical>)
#define ZV_ISSORTEDROWS_EXTERN(C)                                                                                  \
    extern template bool issortedrows_typed<C>(const zo_obj&, const key_list&, key_list&, int, int);
#define ZV_ISSORTEDROWS_INSTANTIATE(C)                                                                             \
    template bool issortedrows_typed<C>(const zo_obj&, const key_list&, key_list&, int, int);
ZV_ISSORTEDROWS_CLASSES(ZV_ISSORTEDROWS_EXTERN)
ZV_ISSORTEDROWS_SPARSE_CLASSES(ZV_ISSORTEDROWS_EXTERN)

} // namespace zenvol::sorting
