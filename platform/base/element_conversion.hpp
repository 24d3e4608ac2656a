#pragma once
// zvbase's element conversion, shared by the units that instantiate it for
// a group of target classes (one unit for every pair would compile too long).
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "zenvol/numeric_cast.hpp"

namespace zenvol::internal::conversion {

// The host's own element rules, written apart from any library of builtins.

// A real element as a number: char bytes count 0..255 for integer targets and
// -128..127 for floating ones; logical is 0 or 1.
template <class S> auto integer_reading(S v)
{
    if constexpr (std::is_same_v<S, char>)
        return static_cast<int>(static_cast<unsigned char>(v));
    else if constexpr (std::is_same_v<S, bool>)
        return static_cast<int>(v);
    else
        return v;
}

template <class S> auto floating_reading(const S& v)
{
    if constexpr (std::is_same_v<S, char>)
        return static_cast<double>(static_cast<signed char>(v));
    else if constexpr (std::is_same_v<S, bool>)
        return v ? 1.0 : 0.0;
    else if constexpr (is_complex_v<S>)
        return v.real();
    else
        return v;
}

// Integer targets: NaN 0, halves away from zero, clamped at the limits.
template <class D, class S> D saturate(const S& v)
{
    using lim = std::numeric_limits<D>;
    if constexpr (is_complex_v<S> || std::is_floating_point_v<S>) {
        const auto x = floating_reading(v);
        using F = decltype(x);
        if (x != x)
            return 0;
        const F r = std::round(x); // exact, and halves go away from zero
        if (r >= static_cast<F>(lim::max()))
            return lim::max();
        if (r <= static_cast<F>(lim::min()))
            return lim::min();
        return static_cast<D>(r);
    } else {
        const auto i = integer_reading(v);
        if (std::cmp_less(i, lim::min()))
            return lim::min();
        if (std::cmp_greater(i, lim::max()))
            return lim::max();
        return static_cast<D>(i);
    }
}

template <class S> bool is_nan_element(const S& v)
{
    if constexpr (is_complex_v<S>)
        return v.real() != v.real() || v.imag() != v.imag();
    else if constexpr (std::is_floating_point_v<S>)
        return v != v;
    else
        return false;
}

// One element of class D from an element of any numeric, char or logical class.
template <class D, class S> D convert_element(const S& v)
{
    if constexpr (std::is_same_v<D, char>) {
        return static_cast<char>(saturate<uint8>(v));
    } else if constexpr (std::is_same_v<D, logical>) {
        if (is_nan_element(v))
            throw std::invalid_argument(host_text(nan_to_logical_id));
        if constexpr (is_complex_v<S>)
            return v.real() != 0 || v.imag() != 0;
        else
            return v != S(0);
    } else if constexpr (std::is_integral_v<D>) {
        return saturate<D>(v);
    } else if constexpr (is_complex_v<D>) {
        using F = typename D::value_type;
        if constexpr (is_complex_v<S>)
            return D(static_cast<F>(v.real()), static_cast<F>(v.imag()));
        else if constexpr (std::is_same_v<S, char> || std::is_same_v<S, bool>)
            return D(static_cast<F>(floating_reading(v)), F(0));
        else
            return D(static_cast<F>(v), F(0));
    } else {
        if constexpr (std::is_same_v<S, char> || std::is_same_v<S, bool> || is_complex_v<S>)
            return static_cast<D>(floating_reading(v));
        else
            return static_cast<D>(v);
    }
}

template <class D, class S> std::shared_ptr<matrix<D>> convert_dense(const matrix<S>& src)
{
    auto dst = std::make_shared<matrix<D>>(src.dims(), uninitialized_t{});
    const long n = src.numel();
    for (long i = 0; i < n; ++i)
        (*dst)[i] = convert_element<D>(src[i]);
    return dst;
}

// Entries whose converted value is zero are not stored.
template <class D, class S> std::shared_ptr<sparse_matrix<D>> to_sparse(long rows, long cols, std::vector<triplet<S>> from)
{
    std::vector<triplet<D>> to;
    to.reserve(from.size());
    for (const triplet<S>& t : from)
        to.push_back({t.row, t.col, convert_element<D>(t.value)});
    return std::make_shared<sparse_matrix<D>>(to, rows, cols);
}

template <class S> std::vector<triplet<S>> nonzeros(const matrix<S>& m)
{
    std::vector<triplet<S>> t;
    const long rows = m.rows();
    for (long i = 0; i < m.numel(); ++i)
        if (!is_stored_zero(m[i]))
            t.push_back({i % rows, i / rows, m[i]});
    return t;
}

// Dense to dense for the targets of one group: the integer classes
// (Integer) or the others. Each group is instantiated in a unit of its own.
template <bool Integer> W dense_to_dense(const zo_obj& x, int code)
{
    return with_dense_element(
        x.type,
        [&](auto s) -> W {
            using S = typename std::remove_cvref_t<decltype(s)>::type;
            return with_dense_element(
                code,
                [&](auto d) -> W {
                    using D = typename std::remove_cvref_t<decltype(d)>::type;
                    if constexpr (is_integer_code(class_code_v<D>) == Integer)
                        return std::make_shared<zo_obj>(code, convert_dense<D>(x.get<matrix<S>>()));
                    else
                        return nullptr;
                },
                [] { return W(); });
        },
        [] { return W(); });
}

W dense_to_integer(const zo_obj& x, int code);
W dense_to_other(const zo_obj& x, int code);

} // namespace zenvol::internal::conversion
