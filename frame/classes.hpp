#pragma once
// The one class list of the library and its named groups. Dispatch, explicit
// instantiation lists and class gates are generated from these lists; the
// element type of each class is the host's (element_t).
#include "zenvol/types.hpp"

// The dense classes in code order, as the groups below make them up. Each
// list calls X(code) for its members, or X(code, EXTRA...) when given extra
// arguments (used for lists over pairs of classes, below).
#define ZV_EACH(X, C, ...) X(C __VA_OPT__(, ) __VA_ARGS__)
#define ZV_SIGNED_CLASSES(X, ...)                                                                       \
    ZV_EACH(X, tc_int8, __VA_ARGS__) ZV_EACH(X, tc_int16, __VA_ARGS__) ZV_EACH(X, tc_int32, __VA_ARGS__) \
    ZV_EACH(X, tc_int64, __VA_ARGS__)
#define ZV_UNSIGNED_CLASSES(X, ...)                                                                        \
    ZV_EACH(X, tc_uint8, __VA_ARGS__) ZV_EACH(X, tc_uint16, __VA_ARGS__) ZV_EACH(X, tc_uint32, __VA_ARGS__) \
    ZV_EACH(X, tc_uint64, __VA_ARGS__)
#define ZV_INTEGER_CLASSES(X, ...) ZV_SIGNED_CLASSES(X, __VA_ARGS__) ZV_UNSIGNED_CLASSES(X, __VA_ARGS__)
#define ZV_REAL_FLOAT_CLASSES(X, ...) ZV_EACH(X, tc_double, __VA_ARGS__) ZV_EACH(X, tc_single, __VA_ARGS__)
#define ZV_COMPLEX_CLASSES(X, ...) \
    ZV_EACH(X, tc_complex_double, __VA_ARGS__) ZV_EACH(X, tc_complex_single, __VA_ARGS__)
#define ZV_FLOAT_CLASSES(X, ...) ZV_REAL_FLOAT_CLASSES(X, __VA_ARGS__) ZV_COMPLEX_CLASSES(X, __VA_ARGS__)
#define ZV_NUMERIC_CLASSES(X, ...) ZV_INTEGER_CLASSES(X, __VA_ARGS__) ZV_FLOAT_CLASSES(X, __VA_ARGS__)
// char and logical: dense, but neither numeric nor floating.
#define ZV_CHAR_LOGICAL_CLASSES(X, ...) ZV_EACH(X, tc_char, __VA_ARGS__) ZV_EACH(X, tc_logical, __VA_ARGS__)
#define ZV_DENSE_CLASSES(X, ...) ZV_NUMERIC_CLASSES(X, __VA_ARGS__) ZV_CHAR_LOGICAL_CLASSES(X, __VA_ARGS__)

// The sparse classes: the floating ones, then logical.
#define ZV_SPARSE_FLOAT_CLASSES(X, ...)                                                         \
    ZV_EACH(X, tc_sparse_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_single, __VA_ARGS__)         \
    ZV_EACH(X, tc_sparse_complex_double, __VA_ARGS__) ZV_EACH(X, tc_sparse_complex_single, __VA_ARGS__)
#define ZV_SPARSE_CLASSES(X, ...) ZV_SPARSE_FLOAT_CLASSES(X, __VA_ARGS__) ZV_EACH(X, tc_sparse_logical, __VA_ARGS__)

// Lists over pairs: ZV_FOR_PAIRS(SIGNED, DENSE, M) expands M(A, B) for every
// class A of ZV_SIGNED_CLASSES and B of ZV_DENSE_CLASSES (an explicit
// instantiation list split by the first class). The inner list's name is
// formed only after the outer list is done, so a list can run inside itself.
#define ZV_EMPTY()
#define ZV_DEFER(M) M ZV_EMPTY()
#define ZV_EXPAND(...) __VA_ARGS__
#define ZV_GROUP(NAME) ZV_##NAME##_CLASSES
#define ZV_PAIR_SWAPPED(B, M, A) M(A, B)
#define ZV_PAIR_ROW(A, GROUP_B, M) ZV_DEFER(ZV_GROUP)(GROUP_B)(ZV_PAIR_SWAPPED, M, A)
#define ZV_FOR_PAIRS(GROUP_A, GROUP_B, M) ZV_EXPAND(ZV_GROUP(GROUP_A)(ZV_PAIR_ROW, GROUP_B, M))

namespace zenvol::frame {

// Membership tests, one per group, generated from the lists above.
#define ZV_CODE_MATCHES(C) || code == (C)
constexpr bool is_signed_class(int code) { return false ZV_SIGNED_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_unsigned_class(int code) { return false ZV_UNSIGNED_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_integer_class(int code) { return false ZV_INTEGER_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_real_float_class(int code) { return false ZV_REAL_FLOAT_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_complex_class(int code) { return false ZV_COMPLEX_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_float_class(int code) { return false ZV_FLOAT_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_numeric_class(int code) { return false ZV_NUMERIC_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_dense_class(int code) { return false ZV_DENSE_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_sparse_float_class(int code) { return false ZV_SPARSE_FLOAT_CLASSES(ZV_CODE_MATCHES); }
constexpr bool is_sparse_class(int code) { return false ZV_SPARSE_CLASSES(ZV_CODE_MATCHES); }
#undef ZV_CODE_MATCHES

// Floating or numeric in either storage (what isfloat and isnumeric answer):
// sparse storage holds only floating and logical elements.
constexpr bool is_float_storage(int code) { return is_float_class(code) || is_sparse_float_class(code); }
constexpr bool is_numeric_storage(int code) { return is_numeric_class(code) || is_sparse_float_class(code); }

// Complex storage, dense or sparse.
constexpr bool is_complex_storage(int code)
{
    return is_complex_class(code) || code == tc_sparse_complex_double || code == tc_sparse_complex_single;
}

// Real storage: every dense and sparse class whose elements have no imaginary part.
constexpr bool is_real_storage(int code)
{
    return (is_dense_class(code) || is_sparse_class(code)) && !is_complex_storage(code);
}

// The class a class query reports: complex and sparse storage report the
// class of their elements (complex double and sparse double are double).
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

// The groups agree with the host's own ranges of codes.
constexpr bool groups_agree_with_host()
{
    for (int c = -1; c < 64; ++c)
        if (is_dense_class(c) != is_dense_code(c) || is_sparse_class(c) != is_sparse_code(c) ||
            is_integer_class(c) != is_integer_code(c) || is_float_class(c) != is_float_code(c) ||
            is_complex_storage(c) != is_complex_code(c))
            return false;
    return true;
}
static_assert(groups_agree_with_host());

} // namespace zenvol::frame
