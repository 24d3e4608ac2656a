#pragma once
// The one switch of the stand-in interpreter from a dense class code to its element type.
#include <stdexcept>

#include "zenvol/zenvol.hpp"

namespace zv {

template <class T> struct tag {
    using type = T;
};

// Calls f(tag<T>{}) with the element type of a dense class (1..14) or of string (17).
template <class F> auto with_dense_class(int code, F&& f)
{
    using namespace zenvol;
    switch (code) {
    case tc_int8: return f(tag<int8>{});
    case tc_int16: return f(tag<int16>{});
    case tc_int32: return f(tag<int32>{});
    case tc_int64: return f(tag<int64>{});
    case tc_uint8: return f(tag<uint8>{});
    case tc_uint16: return f(tag<uint16>{});
    case tc_uint32: return f(tag<uint32>{});
    case tc_uint64: return f(tag<uint64>{});
    case tc_double: return f(tag<double>{});
    case tc_single: return f(tag<single>{});
    case tc_complex_double: return f(tag<complex_double>{});
    case tc_complex_single: return f(tag<complex_single>{});
    case tc_char: return f(tag<char>{});
    case tc_logical: return f(tag<logical>{});
    case tc_string: return f(tag<std::string>{});
    default: throw std::logic_error("not a dense class code");
    }
}

} // namespace zv
