#pragma once
// Indexed assignment and deletion on a sparse target. A dense value goes to
// sparse_index_assign<T,U> (T the target's element type, U the value's), a
// sparse value to sparse_sparse_index_assign<T,U>; both rebuild the target's
// payload once from its new entries, in place, so the payload object stays
// the variable's. Every check comes before that, so a refused call leaves
// the target as it was. Members live in sparse_assign_<target>.cpp.
#include "indexing/sparse_subscript_info.hpp"

namespace zenvol {

template <class T, class U>
void sparse_index_assign(sparse_matrix<T>& target, const matrix<U>& value, const sparse_subscript_info& info);

// target_existed false: the target is a new variable (an empty value of the
// value's class); A(:) = B then makes it a row and A(:,:) = B a copy of B.
template <class T, class U>
void sparse_sparse_index_assign(sparse_matrix<T>& target, const sparse_matrix<U>& value,
                                const sparse_subscript_info& info, const bool& target_existed);

} // namespace zenvol
