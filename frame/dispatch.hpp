#pragma once
// The one switch from a runtime type code to a template instance, generated
// from the class list in frame/classes.hpp.
#include <type_traits>
#include <utility>

#include "frame/classes.hpp"

namespace zenvol::frame {

template <class T> using tag = std::type_identity<T>;

// Calls f(tag<T>{}) with the element type of a dense class code (1..14);
// any other code calls otherwise().
template <class F, class G> decltype(auto) dispatch_dense(int code, F&& f, G&& otherwise)
{
    switch (code) {
#define ZV_DISPATCH_CASE(C) \
    case C: return f(tag<element_t<C>>{});
        ZV_DENSE_CLASSES(ZV_DISPATCH_CASE)
#undef ZV_DISPATCH_CASE
    default: return otherwise();
    }
}

// The same for the element type of a sparse class code (26..30).
template <class F, class G> decltype(auto) dispatch_sparse(int code, F&& f, G&& otherwise)
{
    switch (code) {
#define ZV_DISPATCH_CASE(C) \
    case C: return f(tag<element_t<C>>{});
        ZV_SPARSE_CLASSES(ZV_DISPATCH_CASE)
#undef ZV_DISPATCH_CASE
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
