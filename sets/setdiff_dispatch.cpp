// The switch from the classes of setdiff's two operands to the typed core of
// the pair: dense by dense, sparse by sparse, sparse A by dense B, dense A by
// sparse B, each core taking its block's arguments.
#include <string>
#include <type_traits>

#include "sets/setdiff_cores.hpp"
#include "sets/setdiff_mixed.hpp"

namespace zenvol {

namespace {

// f(integral_constant<int, code>) for the nineteen classes; nothing for any other code.
template <class F> void with_setdiff_class(int code, F&& f)
{
    switch (code) {
#define ZV_SETDIFF_CLASS_CASE(C) \
    case C: return f(std::integral_constant<int, C>{});
        ZV_DENSE_CLASSES(ZV_SETDIFF_CLASS_CASE)
        ZV_SPARSE_CLASSES(ZV_SETDIFF_CLASS_CASE)
#undef ZV_SETDIFF_CLASS_CASE
    default: return;
    }
}

// The integer first operands against dense ones have the cores of
// setdiff_cores.hpp; every other pair has one of the four storage cores of
// setdiff_mixed.hpp.
template <int A, int B>
void setdiff_call_core(const V& a, const V& c0, const V& b, const V& i0, Outs& out, setdiff_options& options)
{
    using EA = element_t<A>;
    using EB = element_t<B>;
    namespace sd = sets::difference;
    constexpr bool dense_a = frame::is_dense_class(A), dense_b = frame::is_dense_class(B);
    if constexpr (sets::setdiff_core_built(A, B))
        sets::setdiff_core<A, B>(c0->get<matrix<EA>>(), b->get<matrix<EB>>(), *i0, out, options);
    else if constexpr (dense_a && dense_b)
        sd::dense_core<EA, EB>(c0->get<matrix<EA>>(), b->get<matrix<EB>>(), i0, out, options);
    else if constexpr (!dense_a && !dense_b)
        sd::sparse_sparse_core<EA, EB>(a, a->get<sparse_matrix<EA>>(), c0->get<sparse_matrix<EA>>(),
                                       b->get<sparse_matrix<EB>>(), i0, out, options);
    else if constexpr (!dense_a)
        sd::sparse_dense_core<EA, EB>(a, a->get<sparse_matrix<EA>>(), c0->get<sparse_matrix<EA>>(),
                                      b->get<matrix<EB>>(), i0, out, options);
    else
        sd::dense_sparse_core<EA, EB>(a, c0->get<matrix<EA>>(), b->get<sparse_matrix<EB>>(), i0, out, options);
}

} // namespace

void setdiff_dispatch(const V& a, const V& c0, const V& b, const V& i0, Outs& out, setdiff_options& options)
{
    with_setdiff_class(c0->type, [&](auto ca) {
        with_setdiff_class(b->type, [&](auto cb) {
            setdiff_call_core<decltype(ca)::value, decltype(cb)::value>(a, c0, b, i0, out, options);
        });
    });
}

} // namespace zenvol
