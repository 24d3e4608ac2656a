#pragma once
// The one conversion to an integer class; the members are instantiated by
// target class in integer_classes_{signed,unsigned}.cpp to keep each file
// quick to compile.
#include "convert/integer_classes.hpp"
#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"
#include "frame/saturating_loops.hpp"

namespace zenvol::convert {

namespace integer_detail {

constexpr const char* unsupported_conversion = "不支持将 %1$s 转化为 %2$s 类型。";
constexpr const char* complex_to_integer = "警告：将复数转成整数时，会忽略虚部。\n";

// Saturating, rounding conversion of every element; complex sources warn once.
template <class T, class S> void int_cast(const zo_obj& x, zo_obj& result)
{
    if constexpr (is_complex_v<S>)
        frame::warning(complex_to_integer);
    const auto& src = x.get<matrix<S>>();
    auto dst = std::make_shared<matrix<T>>(src.dims(), uninitialized);
    auto rule = [](S v) { return rules::to_integer<T>(v); };
    if constexpr (std::is_floating_point_v<S>)
        frame::floats_to_integers(src.data(), dst->data(), src.numel());
    else
        frame::map_elements(src.data(), dst->data(), src.numel(), rule);
    result = zo_obj(class_code_v<T>, std::move(dst));
}

} // namespace integer_detail

template <class T> void to_integer_class(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const int source = in[0]->type;
    constexpr int target = class_code_v<T>;
    if (source == target) {
        // The slot is given a new value sharing the input's payload.
        out[0] = std::make_shared<zo_obj>(*in[0]);
        return;
    }
    frame::dispatch_dense(
        source,
        [&](auto s) {
            using S = typename decltype(s)::type;
            if constexpr (!std::is_same_v<S, T>)
                integer_detail::int_cast<T, S>(*in[0], *out[0]);
        },
        [&] { frame::user_error(integer_detail::unsupported_conversion, type_str(source), type_str(target)); });
}

} // namespace zenvol::convert

// One member of the instantiation list: target class C.
#define ZV_TO_INTEGER_CLASS(C) template void to_integer_class<element_t<C>>(Ins&, Outs&);
