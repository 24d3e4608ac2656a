#pragma once
// The setdiff cores whose first operand is an integer class, with the
// equality of each pair: an integer, char (a signed byte) or logical B is
// compared as the mathematical integer; a double or single B in its own
// precision after rounding the integer to it (so beyond 2^53, or 2^24 for
// single, several integers meet one value); a complex B only when its
// imaginary part is zero. A NaN equals nothing, -0 equals 0.
#include <utility>

#include "frame/element_rules.hpp"
#include "sets/setdiff_cores.hpp"
#include "sets/setdiff_engine.hpp"

namespace zenvol::sets {

template <class At, class Bt> struct integer_setdiff_equality;

// B integer-valued: a b outside A's range equals no element of A, any other
// becomes A's own key.
template <class At, class Bt>
    requires(std::is_integral_v<Bt>)
struct integer_setdiff_equality<At, Bt> {
    using key = At;
    static bool a_key(At a, key& k)
    {
        k = a;
        return true;
    }
    // char bytes are signed, logical is 0 or 1.
    static auto value(Bt b)
    {
        if constexpr (std::is_same_v<Bt, char>)
            return static_cast<int>(static_cast<signed char>(b));
        else if constexpr (std::is_same_v<Bt, bool>)
            return static_cast<int>(b);
        else
            return b;
    }
    static bool b_key(Bt b, key& k)
    {
        const auto v = value(b);
        if (!std::in_range<At>(v))
            return false;
        k = static_cast<At>(v);
        return true;
    }
};

// B floating, real or complex: compared in B's precision.
template <class At, class Bt>
    requires(std::is_floating_point_v<Bt> || is_complex_v<Bt>)
struct integer_setdiff_equality<At, Bt> {
    using key = decltype(rules::real_part(Bt{}));
    static bool a_key(At a, key& k)
    {
        k = rules::to_floating<key>(a);
        return true;
    }
    static bool b_key(const Bt& b, key& k)
    {
        if constexpr (is_complex_v<Bt>) {
            if (!(b.imag() == 0))
                return false;
        }
        k = rules::real_part(b);
        return !rules::is_nan(k);
    }
};

template <int A, int B>
void setdiff_core(const matrix<element_t<A>>& c0, const matrix<element_t<B>>& b, const zo_obj& i0, Outs& out,
                  setdiff_options& options)
{
    using P = integer_setdiff_equality<element_t<A>, element_t<B>>;
    setdiff_dense_core<P, A>(c0, b, i0, out, options);
}

#define ZV_SETDIFF_DENSE_CORE(A, B)                                                                         \
    template void setdiff_core<A, B>(const matrix<element_t<A>>&, const matrix<element_t<B>>&, const zo_obj&, \
                                     Outs&, setdiff_options&);

} // namespace zenvol::sets
