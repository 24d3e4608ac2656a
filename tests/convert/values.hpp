#pragma once
// Hand-built values for the conversion tests.
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/values.hpp"
#include "zenvol/zenvol.hpp"

namespace convert_test {

using namespace zenvol;

// A dense value of T's class with these dimensions and elements (column-major).
template <class T> W dense(const dim_vec& d, std::initializer_list<T> elems) { return zvtest::array<T>(d, elems); }
template <class T> W dense(const dim_vec& d, const std::vector<T>& elems) { return zvtest::array<T>(d, elems); }
using zvtest::sparse;

template <class T> const matrix<T>& elements(const W& v) { return v->get<matrix<T>>(); }

} // namespace convert_test
