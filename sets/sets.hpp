#pragma once
// Builtins and services of the set subsystem that other subsystems call directly.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// [C, ia, ic] = unique(A, options...). Direct callers hand A and option words
// as inputs and one to three slots, and read the slots afterwards: ia and ic
// are always new values, C is new for sparse and cell inputs and is written
// into slot 0's value for the dense classes and string.
void builtin_unique(Ins& in, Outs& out);

// [C, ia, ic] = uniquetol(A, tol, ...); every output is a new value.
void builtin_uniquetol(Ins& in, Outs& out);

// The default data scale of the tolerance builtins: 1 for an empty dense or
// string value, else the largest absolute value read in storage order (a NaN
// first element gives NaN, a later NaN is passed over).
double data_scale_max_abs(const V& value);

// The option words of one setdiff call as its parser read them: "row" and
// "rows" 1 when given, "setOrder_or_legacy" 0 sorted, 1 stable, 2 legacy.
// Readers subscript it, so an absent key reads 0.
using setdiff_options = std::map<std::string, int>;

// [C, ia] = setdiff(A, B, options...). C is written into slot 0's value for
// a dense A and replaces slot 0 for a sparse A or a text result; ia always
// replaces slot 1, so a caller may hand two slots sharing one fresh value.
void builtin_setdiff(Ins& in, Outs& out);

// Calls the typed core of the pair (class of A, class of B) on C0 = the
// distinct values of A and i0 = their positions; the core writes the outputs.
// A pair without a core raises std::runtime_error naming it.
void setdiff_dispatch(const V& a, const V& c0, const V& b, const V& i0, Outs& out, setdiff_options& options);

// 0-based column-major position of the first or last element that is zero,
// stored or implicit, or -1 when the matrix holds none.
std::int64_t sparse_first_zero_index_double(const sparse_matrix<double>& a);
std::int64_t sparse_first_zero_index_single(const sparse_matrix<single>& a);
std::int64_t sparse_first_zero_index_complex(const sparse_matrix<complex_double>& a);
std::int64_t sparse_first_zero_index_complex_single(const sparse_matrix<complex_single>& a);
std::int64_t sparse_first_zero_index_logical(const sparse_matrix<logical>& a);
std::int64_t sparse_last_zero_index_double(const sparse_matrix<double>& a);
std::int64_t sparse_last_zero_index_single(const sparse_matrix<single>& a);
std::int64_t sparse_last_zero_index_complex(const sparse_matrix<complex_double>& a);
std::int64_t sparse_last_zero_index_complex_single(const sparse_matrix<complex_single>& a);
std::int64_t sparse_last_zero_index_logical(const sparse_matrix<logical>& a);

// [C, ia, ib] = intersect(A, B, options...). Direct callers read the slots
// afterwards (C may be a new value); positions 0 and 1 of in then hold A and
// B as they were compared (converted to the class of the comparison).
void builtin_intersect(Ins& in, Outs& out);

// The class of C for two operand classes (equal codes give that code), 0
// for a pair that intersect refuses.
int intersect_common_type(int x, int y);

// A text as a string matrix: a char array gives one string per row, a cell of
// char rows a string array of its dims, a string array itself (the same
// value); any other value throws std::invalid_argument.
V text_as_string_mat(const V& value);

// The class code in which union and setxor compute C for operands a and b
// (only their type codes are read): the same for either order, 0 for a pair
// that both refuse. A sparse floating operand beside a class above the
// sparse ones (table, time, categorical) gives that class's code, which the
// callers refuse as well.
int set_result_class(const V& a, const V& b);

// [C, ia, ib] = union(A, B, options...); every output slot is replaced by a
// new value.
void builtin_union(Ins& in, Outs& out);

// ---- setxor ----

// The option words of one setxor call as its parser read them: "rows" (and
// "row", the flag's other name) 1 when given, "order_or_legacy" 0 sorted, 1
// stable. Readers subscript it, so an absent key reads 0.
using setxor_options = std::map<std::string, int>;

// [C, ia, ib] = setxor(A, B, options...). Every result replaces its slot's
// pointer; slot 0's value is only reset to an empty array of C's class.
void builtin_setxor(Ins& in, Outs& out);

namespace sets {

// ---- membership of words ----

// 64-bit words placed once in ismember's hash table, for other builtins'
// lookups of many keys among many (ismissing's indicators): keys that map
// one to one onto words, equal exactly when their words are. find() only
// reads the table: pieces of a long list may be looked up at once.
class word_set {
public:
    word_set(const std::uint64_t* words, long count);
    ~word_set();
    word_set(const word_set&) = delete;
    word_set& operator=(const word_set&) = delete;
    // found[i]: whether words[i] is in the set, for i in [0, n).
    void find(const std::uint64_t* words, long n, bool* found) const;

private:
    struct table;
    std::unique_ptr<table> table_;
};

// The threads that lookups of n elements are shared by (ismember's): one
// for a short list, else the team within the cores other work leaves free.
int lookup_team(long n);

} // namespace sets

} // namespace zenvol
