#pragma once
// The sparse side shared by the floating and logical conversions.
#include <algorithm>

#include "zenvol/zenvol.hpp"

namespace zenvol::convert {

// A sparse payload of class To with the structure of src; convert_values(from,
// to, count) fills the stored values. Values that become zero are dropped.
template <class To, class From, class Values>
sparse_matrix<To> sparse_with_structure_of(const sparse_matrix<From>& src, Values convert_values)
{
    const long k = src.nnz();
    sparse_matrix<To> result(src.rows(), src.cols(), k);
    std::copy_n(src.jc(), src.cols() + 1, result.jc());
    std::copy_n(src.jce(), src.cols(), result.jce());
    std::copy_n(src.ir(), k, result.ir());
    convert_values(src.pr(), result.pr(), k);
    result.compress(false);
    return result;
}

} // namespace zenvol::convert
