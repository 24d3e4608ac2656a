#pragma once
// Values for the set kernels' tests.
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol::testing_values {

// A rows-by-cols value of T's class holding v in column-major order.
template <class T> V make_value(const std::vector<T>& v, long rows, long cols)
{
    auto* m = new matrix<T>(rows, cols);
    for (long k = 0; k < rows * cols; ++k)
        (*m)[k] = v[static_cast<std::size_t>(k)];
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

} // namespace zenvol::testing_values
