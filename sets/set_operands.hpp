#pragma once
// The operand normalisers that union and setxor share: casts to the class of
// the work, the flattening of operands into one sparse column, and text to
// string arrays. The casts and the text form work on the caller's copy of the
// inputs: they replace a pointer of that copy, never a value the host passed,
// and only once the conversion has returned.
#include <cstdint>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol::sets {

// ---- casts -------------------------------------------------------------------------

// A sparse operand becomes sparse class S, any other operand dense class D
// (never sparse); the host conversion's refusal reaches the caller.
template <int D, int S> void cast_in_place(V& operand);

void cast_in_place_double(V& operand);         // double, sparse double
void cast_in_place_single(V& operand);         // single, sparse single
void cast_in_place_complex(V& operand);        // complex double, sparse complex double
void cast_in_place_complex_single(V& operand); // complex single, sparse complex single
void cast_in_place_logical(V& operand);        // logical, sparse logical

// The cast of the family whose elements are T.
template <class T> void cast_in_place_to(V& operand) { cast_in_place<class_code_v<T>, sparse_code<T>::value>(operand); }

// ---- one sparse column from several operands ----------------------------------------
// Each appender adds its operand's elements at rows position.. of column 0 and
// moves position on by the operand's element count, so that the list built
// from X and then Y describes the column [X(:); Y(:)]; a zero is an implicit
// zero at its own row.

// Every stored entry, whatever its value.
template <class T>
void append_sparse_triplets(const sparse_matrix<T>& operand, std::int64_t& position, std::vector<triplet<T>>& list)
{
    const long rows = operand.rows();
    const long* ir = operand.ir();
    const long* jc = operand.jc();
    const long* jce = operand.jce();
    const T* pr = operand.pr();
    list.reserve(list.size() + static_cast<std::size_t>(operand.nnz()));
    for (long c = 0; c < operand.cols(); ++c)
        for (long k = jc[c]; k < jce[c]; ++k)
            list.push_back({c * rows + ir[k] + position, 0, pr[k]});
    position += static_cast<std::int64_t>(rows) * operand.cols();
}

// Every element that is not zero: a NaN is listed, -0 and 0+0i are not.
template <class T>
void append_dense_triplets(const matrix<T>& operand, std::int64_t& position, std::vector<triplet<T>>& list)
{
    const T* p = operand.data();
    const long n = operand.numel();
    for (long i = 0; i < n; ++i)
        if (!is_stored_zero(p[i]))
            list.push_back({position + i, 0, p[i]});
    position += n;
}

// The members by the names of their element types (double is the plain name).
inline constexpr auto* append_sparse_triplets_single = &append_sparse_triplets<single>;
inline constexpr auto* append_sparse_triplets_complex = &append_sparse_triplets<complex_double>;
inline constexpr auto* append_sparse_triplets_complex_single = &append_sparse_triplets<complex_single>;
inline constexpr auto* append_sparse_triplets_logical = &append_sparse_triplets<logical>;
inline constexpr auto* append_dense_triplets_single = &append_dense_triplets<single>;
inline constexpr auto* append_dense_triplets_complex = &append_dense_triplets<complex_double>;
inline constexpr auto* append_dense_triplets_complex_single = &append_dense_triplets<complex_single>;
inline constexpr auto* append_dense_triplets_logical = &append_dense_triplets<logical>;

// The appender of the operand's storage: sparse for codes 26..30, else dense.
// The operand holds elements of T (cast first).
template <class T>
void append_operand_triplets(const zo_obj& operand, std::int64_t& position, std::vector<triplet<T>>& list)
{
    if (is_sparse_code(operand.type))
        append_sparse_triplets(operand.get<sparse_matrix<T>>(), position, list);
    else
        append_dense_triplets(operand.get<matrix<T>>(), position, list);
}

// A new value of T's sparse class: one column of exactly `rows` rows holding
// the list (sized from the running position, so zeros after the last listed
// element stay in the column).
template <class T> W sparse_column_value(const std::vector<triplet<T>>& list, std::int64_t rows)
{
    return std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(list, static_cast<long>(rows), 1));
}

// ---- text ------------------------------------------------------------------------------

// A char array becomes the string array of its rows, a cell array the string
// array of its elements; any other value (a string array among them) is left
// as it is, for the caller to refuse.
void text_to_string_mat_in_place(V& operand);

} // namespace zenvol::sets
