#pragma once
// Hand-built values for GoogleTest: dense arrays, sparse arrays, scalars, text, cells.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zvtest {

using namespace zenvol;

// A dense value of T's class with these dimensions; elements column-major,
// as many as given (the rest zero).
template <class T> W array(const dim_vec& d, const std::vector<T>& elems)
{
    auto m = std::make_shared<matrix<T>>(d);
    for (std::size_t k = 0; k < elems.size() && static_cast<long>(k) < m->numel(); ++k)
        (*m)[static_cast<long>(k)] = elems[k];
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}
template <class T> W array(const dim_vec& d, std::initializer_list<T> elems)
{
    return array<T>(d, std::vector<T>(elems));
}
template <class T> W sparse(long r, long c, std::vector<triplet<T>> t)
{
    return std::make_shared<zo_obj>(sparse_code<T>::value, std::make_shared<sparse_matrix<T>>(t, r, c));
}
inline W num(double x) { return std::make_shared<zo_obj>(x); }
inline W text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }
inline W str(const char* s) { return std::make_shared<zo_obj>(std::string(s)); }
inline W colon() { return text(":"); }
// A 1xn cell of new objects sharing the given values' payloads.
inline W cell(const std::vector<V>& items)
{
    std::vector<W> w;
    for (const V& v : items)
        w.push_back(std::make_shared<zo_obj>(*v));
    return std::make_shared<zo_obj>(tc_cell, new cell_array(w));
}

} // namespace zvtest
