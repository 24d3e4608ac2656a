#pragma once
// Class codes as the class queries report them.
#include "zenvol/types.hpp"

namespace zenvol::frame {

// Complex and sparse storage report the class of their elements.
constexpr int element_class_code(int code)
{
    switch (code) {
    case tc_complex_double:
    case tc_sparse_double:
    case tc_sparse_complex_double: return tc_double;
    case tc_complex_single:
    case tc_sparse_single:
    case tc_sparse_complex_single: return tc_single;
    case tc_sparse_logical: return tc_logical;
    default: return code;
    }
}

} // namespace zenvol::frame
