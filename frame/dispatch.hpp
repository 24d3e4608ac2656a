#pragma once
// The one switch from a runtime type code to a template instance.
#include <type_traits>
#include <utility>

#include "zenvol/types.hpp"

namespace zenvol::frame {

template <class T> using tag = std::type_identity<T>;

// Calls f(tag<T>{}) with the element type of a dense class code (1..14);
// any other code calls otherwise().
template <class F, class G> decltype(auto) dispatch_dense(int code, F&& f, G&& otherwise)
{
    switch (code) {
    case 1: return f(tag<int8>{});
    case 2: return f(tag<int16>{});
    case 3: return f(tag<int32>{});
    case 4: return f(tag<int64>{});
    case 5: return f(tag<uint8>{});
    case 6: return f(tag<uint16>{});
    case 7: return f(tag<uint32>{});
    case 8: return f(tag<uint64>{});
    case 9: return f(tag<double>{});
    case 10: return f(tag<single>{});
    case 11: return f(tag<complex_double>{});
    case 12: return f(tag<complex_single>{});
    case 13: return f(tag<char>{});
    case 14: return f(tag<logical>{});
    default: return otherwise();
    }
}

// The same for the element type of a sparse class code (26..30).
template <class F, class G> decltype(auto) dispatch_sparse(int code, F&& f, G&& otherwise)
{
    switch (code) {
    case 26: return f(tag<double>{});
    case 27: return f(tag<single>{});
    case 28: return f(tag<complex_double>{});
    case 29: return f(tag<complex_single>{});
    case 30: return f(tag<logical>{});
    default: return otherwise();
    }
}

// Pairs of dense classes (target and value, first and second operand):
// f(tag<A>{}, tag<B>{}).
template <class F, class G> decltype(auto) dispatch_dense_pair(int a, int b, F&& f, G&& otherwise)
{
    return dispatch_dense(
        a,
        [&](auto ta) -> decltype(auto) {
            return dispatch_dense(
                b, [&](auto tb) -> decltype(auto) { return f(ta, tb); }, otherwise);
        },
        otherwise);
}

} // namespace zenvol::frame
