#pragma once
// The one conversion to double or single precision; its two members are
// instantiated in floating_double.cpp and floating_single.cpp to keep each
// file quick to compile.
#include "convert/conversion_loops.hpp"
#include "convert/floating_classes.hpp"
#include "convert/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"

namespace zenvol::convert {

namespace floating_detail {

// The class that input code c becomes in precision F; 0 when it is refused
// (the classes the callback passes on unchanged included).
template <class F> int result_code(int c)
{
    int r = 0;
    if (is_dense_code(c))
        r = is_complex_code(c) ? class_code_v<std::complex<F>> : class_code_v<F>;
    else if (is_sparse_code(c))
        r = is_complex_code(c) ? sparse_code<std::complex<F>>::value : sparse_code<F>::value;
    return r == c ? 0 : r;
}

template <class D, class S> auto to_element()
{
    return [](const S& v) { return rules::to_float_class<D>(v); };
}

} // namespace floating_detail

template <class F> void to_floating_class(Ins& in, Outs& out)
{
    const zo_obj& x = *in[0];
    const int r = floating_detail::result_code<F>(x.type);
    if (r == 0)
        frame::user_error(convert_msg::unsupported_input, type_str(class_code_v<F>), type_str(x.type));
    auto dense = [&](auto s) {
        using S = typename decltype(s)::type;
        using D = std::conditional_t<is_complex_v<S>, std::complex<F>, F>;
        const auto& src = x.get<matrix<S>>();
        auto dst = std::make_shared<matrix<D>>(src.dims(), uninitialized);
        frame::map_elements(src.data(), dst->data(), src.numel(), floating_detail::to_element<D, S>());
        frame::write_result(out, 0, zo_obj(r, std::move(dst)));
    };
    auto sparse = [&](auto s) {
        using S = typename decltype(s)::type;
        using D = std::conditional_t<is_complex_v<S>, std::complex<F>, F>;
        auto values = [&](const S* from, D* to, long k) { frame::map_elements(from, to, k, floating_detail::to_element<D, S>()); };
        auto dst = std::make_shared<sparse_matrix<D>>(sparse_with_structure_of<D>(x.get<sparse_matrix<S>>(), values));
        frame::write_result(out, 0, zo_obj(r, std::move(dst)));
    };
    if (is_dense_code(x.type))
        frame::dispatch_dense(x.type, dense, [] {});
    else
        frame::dispatch_sparse(x.type, sparse, [] {});
}

} // namespace zenvol::convert
