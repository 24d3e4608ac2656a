#pragma once
// The descriptor of one indexing call on a sparse array: the selection as
// triplets sorted by their position in A, so that a kernel merges it with
// A's compressed columns in one pass.
#include <cstdint>
#include <vector>

#include "indexing/subscript_info.hpp"

namespace zenvol {

// row, col: the coordinate in the other array (the result of a read, the
// value of an assignment), -1 where none applies; pos: the position in A
// (linear in modes 0, 4 and 5, a column in mode 2, a row in mode 3).
struct index_triplet {
    std::int64_t row;
    std::int64_t col;
    std::int64_t pos;
};

struct sparse_subscript_info {
    std::int64_t rows = 0;
    std::int64_t cols = 0;
    std::int64_t other_rows = 0;
    std::int64_t other_cols = 0;
    bool is_read = false;
    bool is_delete = false;
    std::int32_t mode = mode_none;
    std::vector<index_triplet> triplets;
    // A read in mode 4: the positions of each subscript, in subscript order;
    // a read in mode 2: the column positions so (and no triplets), as each
    // column is copied to its place in the result without a merge.
    position_list row_positions;
    position_list col_positions;
};

// Fills a fresh descriptor from (A, s1[, s2]) for a read (request 1) or
// (A, s1[, s2], B) for an assignment or deletion (request 0).
void analyze_sparse_subscripts(sparse_subscript_info& info, const Ins& in, int request);
void analyze_sparse_read(sparse_subscript_info& info, const Ins& in);
void analyze_sparse_delete(sparse_subscript_info& info, const Ins& in);
void analyze_sparse_assign(sparse_subscript_info& info, const Ins& in);

// B = A(s...) of a sparse A into out, never expanding A.
void sparse_index_read(const zo_obj& a, zo_obj& out, const sparse_subscript_info& info);

// A dense value made two-dimensional for A(r,c) = B on a sparse A (its
// singleton dimensions dropped); null when B already has two dimensions.
W reshape_rhs_2d(const zo_obj& b);

} // namespace zenvol
