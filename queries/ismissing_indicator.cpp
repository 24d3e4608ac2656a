// Data of a dense class compared with indicator values of a dense class:
// one kernel per ordered pair of the 14 dense classes. A few indicator
// values are compared one by one; more are sorted as keys and searched.
#include <utility>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/element_tests.hpp"
#include "queries/ismissing.hpp"
#include "queries/ismissing_keys.hpp"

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

// The comparison of a pair (D, I) that reaches the search as one key type
// for both sides. Its integer pairs are of one class: their values widened.
template <class D, class I> struct pair_key {
    using A = decltype(integer_view(std::declval<D>()));
    using integer = std::conditional_t<std::is_signed_v<A>, std::int64_t, std::uint64_t>;
    static constexpr bool complex = is_complex_v<D> || is_complex_v<I>;
    static constexpr bool floating = is_floating_class<D> || is_floating_class<I>;
    using F = std::conditional_t<complex ? (is_complex_double<D> || is_complex_double<I>) : (is_double<D> || is_double<I>),
                                 double, float>;
    using type = std::conditional_t<complex, std::pair<F, F>, std::conditional_t<floating, F, integer>>;
    static_assert(floating || std::is_same_v<A, decltype(integer_view(std::declval<I>()))>);

    // Floating keys keep IEEE order and equality: -0 and +0 are one key.
    template <class S> static type of(const S& v)
    {
        if constexpr (complex) {
            const std::complex<F> c = rules::to_float_class<std::complex<F>>(v);
            return {c.real(), c.imag()};
        } else if constexpr (floating) {
            return rules::to_floating<F>(v);
        } else {
            return static_cast<type>(integer_view(v));
        }
    }

    template <class S> static bool is_nan(const S& v) { return rules::is_nan(v); }
};

// The pairs that the class checks of ismissing let through; the others are
// members of the family only, compared one by one.
template <class D, class I>
constexpr bool reaches_dispatch =
    (std::is_integral_v<D> && !std::is_same_v<D, char> && !std::is_same_v<D, bool> &&
     (std::is_same_v<I, D> || std::is_same_v<I, double>)) ||
    (is_floating_class<D> && (is_floating_class<I> || std::is_same_v<I, bool>)) ||
    (std::is_same_v<D, char> && std::is_same_v<I, char>) ||
    (std::is_same_v<D, bool> && (std::is_same_v<I, double> || std::is_same_v<I, bool>));

template <class D, class I> void scan_indicator(const D* x, long n, const I* v, long m, bool* r)
{
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < m; ++j)
            if (matches(x[i], v[j])) {
                r[i] = true;
                break;
            }
}

template <class D, class I> void search_indicator(const D* x, long n, const I* v, long m, bool* r)
{
    using namespace ismissing_keys;
    using key = pair_key<D, I>;
    using K = typename key::type;
    const key_source<K> indicator = keys_of<K, I, key>(v, m);
    if constexpr (sizeof(D) == 1) {
        // A byte class: each of its 256 values looked up once.
        D byte[256];
        bool table[256];
        for (int b = 0; b < 256; ++b)
            byte[b] = static_cast<D>(b);
        mark_members(keys_of<K, D, key>(byte, 256), indicator, table);
        for (long i = 0; i < n; ++i)
            r[i] = table[static_cast<unsigned char>(x[i])];
    } else {
        mark_members(keys_of<K, D, key>(x, n), indicator, r);
    }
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
    if constexpr (reaches_dispatch<D, I>) {
        if (m >= ismissing_keys::scan_below) {
            search_indicator(x, n, v, m, r);
            return;
        }
    }
    scan_indicator(x, n, v, m, r);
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
