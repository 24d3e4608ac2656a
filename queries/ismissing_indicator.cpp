// Data of a dense class compared with indicator values of a dense class:
// one kernel per ordered pair of the 14 dense classes.
#include <utility>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/element_tests.hpp"
#include "queries/ismissing.hpp"

namespace zenvol {
namespace {

// Char bytes compare as signed 8-bit values, logical as unsigned 8-bit ones.
template <class S> auto integer_view(S v)
{
    if constexpr (std::is_same_v<S, char>)
        return static_cast<int8>(v);
    else if constexpr (std::is_same_v<S, bool>)
        return static_cast<uint8>(v);
    else
        return v;
}

template <class S> constexpr bool is_floating_class = std::is_floating_point_v<S> || is_complex_v<S>;
template <class S> constexpr bool is_complex_double = std::is_same_v<S, complex_double>;
template <class S> constexpr bool is_double = std::is_same_v<S, double> || std::is_same_v<S, complex_double>;

// Equality in the comparison type of the pair (D, I).
template <class D, class I> bool equal_as_pair(const D& x, const I& v)
{
    if constexpr (is_complex_v<D> || is_complex_v<I>) {
        // Complex: in the component type of the complex side(s), double when either is complex double.
        using F = std::conditional_t<is_complex_double<D> || is_complex_double<I>, double, float>;
        const std::complex<F> a = rules::to_float_class<std::complex<F>>(x);
        const std::complex<F> b = rules::to_float_class<std::complex<F>>(v);
        return a.real() == b.real() && a.imag() == b.imag();
    } else if constexpr (is_floating_class<D> || is_floating_class<I>) {
        using F = std::conditional_t<is_double<D> || is_double<I>, double, float>;
        return rules::to_floating<F>(x) == rules::to_floating<F>(v);
    } else {
        const auto a = integer_view(x);
        const auto b = integer_view(v);
        using A = decltype(a);
        using B = decltype(b);
        if constexpr (sizeof(A) == sizeof(B))
            return std::cmp_equal(a, b);
        else if constexpr (sizeof(A) > sizeof(B))
            return a == static_cast<A>(b);
        else
            return static_cast<B>(a) == b;
    }
}

// A NaN indicator value matches exactly the NaN data elements.
template <class D, class I> bool matches(const D& x, const I& v)
{
    if (rules::is_nan(v))
        return rules::is_nan(x);
    return equal_as_pair(x, v);
}

template <class D, class I>
void ismissing_indicator(const matrix<D>& data, const matrix<I>& indicator, matrix<logical>& result)
{
    const long n = data.numel();
    const long m = indicator.numel();
    if (n == 0 || m == 0)
        return;
    const D* x = data.data();
    const I* v = indicator.data();
    bool* r = result.data();
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < m; ++j)
            if (matches(x[i], v[j])) {
                r[i] = true;
                break;
            }
}

} // namespace

void ismissing_indicator_dispatch(const V& data, const V& indicator, Outs& out)
{
    matrix<logical>& result = frame::fresh_logical(*out[0], data->base()->dims());
    if (result.is_empty())
        return;
    frame::dispatch_dense_pair(
        data->type, indicator->type,
        [&](auto td, auto ti) {
            using D = typename decltype(td)::type;
            using I = typename decltype(ti)::type;
            ismissing_indicator(data->get<matrix<D>>(), indicator->get<matrix<I>>(), result);
        },
        [] {});
}

} // namespace zenvol
