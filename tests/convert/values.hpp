#pragma once
// Hand-built values for the conversion tests.
#include <initializer_list>
#include <memory>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace convert_test {

using namespace zenvol;

// A dense value of T's class with these dimensions and elements (column-major).
template <class T> W dense(dim_vec d, std::initializer_list<T> elems)
{
    auto m = std::make_shared<matrix<T>>(d);
    long k = 0;
    for (const T& e : elems)
        (*m)[k++] = e;
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

template <class T> W dense(dim_vec d, const std::vector<T>& elems)
{
    auto m = std::make_shared<matrix<T>>(d);
    std::copy(elems.begin(), elems.end(), m->data());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

template <class T> W sparse(long r, long c, std::vector<triplet<T>> t)
{
    return std::make_shared<zo_obj>(sparse_code<T>::value, std::make_shared<sparse_matrix<T>>(t, r, c));
}

template <class T> const matrix<T>& elements(const W& v) { return v->get<matrix<T>>(); }

} // namespace convert_test
