#pragma once
// The one switch of the stand-in interpreter from a class code to its element type.
#include <stdexcept>

#include "zenvol/zenvol.hpp"

namespace zv {

template <class T> using tag = zenvol::type_tag<T>;

// Calls f(tag<T>{}) with the element type of a dense class (1..14) or of string (17).
template <class F> auto with_dense_class(int code, F&& f)
{
    using namespace zenvol;
    if (code == tc_string)
        return f(tag<std::string>{});
    return with_dense_element(code, f, [&]() -> decltype(f(tag<std::string>{})) {
        throw std::logic_error("not a dense class code");
    });
}

} // namespace zv
