#pragma once
// Element types, type codes and the handles by which values travel.
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace zenvol {

// One fixed-width element type per class, defined here and nowhere else.
using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using single = float;
using complex_double = std::complex<double>;
using complex_single = std::complex<float>;
using logical = bool;

// Sizes, indices, strides and positions.
using dim_vec = std::vector<long>;

class zo_obj;
using V = std::shared_ptr<const zo_obj>;
using W = std::shared_ptr<zo_obj>;
using Ins = std::vector<V>;
using Outs = std::vector<W>;

enum type_code : std::int32_t {
    tc_none = 0,
    tc_int8 = 1,
    tc_int16 = 2,
    tc_int32 = 3,
    tc_int64 = 4,
    tc_uint8 = 5,
    tc_uint16 = 6,
    tc_uint32 = 7,
    tc_uint64 = 8,
    tc_double = 9,
    tc_single = 10,
    tc_complex_double = 11,
    tc_complex_single = 12,
    tc_char = 13,
    tc_logical = 14,
    tc_function_handle = 15,
    tc_struct = 16,
    tc_string = 17,
    tc_handle = 19,
    tc_object = 20,
    tc_extern = 21,
    tc_void = 22,
    tc_cell = 25,
    tc_sparse_double = 26,
    tc_sparse_single = 27,
    tc_sparse_complex_double = 28,
    tc_sparse_complex_single = 29,
    tc_sparse_logical = 30,
    tc_variable_list = 31,
    tc_table = 32,
    tc_datetime = 33,
    tc_duration = 34,
    tc_calendar_duration = 35,
    tc_timetable = 36,
    tc_timerange = 37,
    tc_categorical = 38,
};

constexpr bool is_dense_code(int c) { return c >= 1 && c <= 14; }
constexpr bool is_integer_code(int c) { return c >= 1 && c <= 8; }
constexpr bool is_sparse_code(int c) { return c >= 26 && c <= 30; }
constexpr bool is_float_code(int c) { return c >= 9 && c <= 12; }
constexpr bool is_complex_code(int c) { return c == 11 || c == 12 || c == 28 || c == 29; }

// The host's table of array classes: type code and element type, in code
// order. Every switch of the host over these classes is generated from it.
#define ZENVOL_DENSE_CLASSES(X)                                                                          \
    X(tc_int8, int8) X(tc_int16, int16) X(tc_int32, int32) X(tc_int64, int64) X(tc_uint8, uint8)         \
    X(tc_uint16, uint16) X(tc_uint32, uint32) X(tc_uint64, uint64) X(tc_double, double)                  \
    X(tc_single, single) X(tc_complex_double, complex_double) X(tc_complex_single, complex_single)       \
    X(tc_char, char) X(tc_logical, logical)
#define ZENVOL_SPARSE_CLASSES(X)                                                                         \
    X(tc_sparse_double, double) X(tc_sparse_single, single) X(tc_sparse_complex_double, complex_double) \
    X(tc_sparse_complex_single, complex_single) X(tc_sparse_logical, logical)

// Element type of a dense or sparse class code (and of string) ...
template <int C> struct element_of;
#define ZENVOL_ELEMENT_OF(C, T) \
    template <> struct element_of<C> { using type = T; };
ZENVOL_DENSE_CLASSES(ZENVOL_ELEMENT_OF)
ZENVOL_SPARSE_CLASSES(ZENVOL_ELEMENT_OF)
#undef ZENVOL_ELEMENT_OF
template <> struct element_of<tc_string> { using type = std::string; };
template <int C> using element_t = typename element_of<C>::type;

// ... the dense class code of an element type ...
template <class T> struct class_code { static constexpr int value = 0; };
#define ZENVOL_CLASS_CODE(C, T) \
    template <> struct class_code<T> { static constexpr int value = C; };
ZENVOL_DENSE_CLASSES(ZENVOL_CLASS_CODE)
#undef ZENVOL_CLASS_CODE
// The 64-bit integers also under their other spelling.
template <> struct class_code<long long> { static constexpr int value = tc_int64; };
template <> struct class_code<unsigned long long> { static constexpr int value = tc_uint64; };
template <> struct class_code<std::string> { static constexpr int value = tc_string; };
template <class T> inline constexpr int class_code_v = class_code<T>::value;

// ... and the sparse class code of a sparse element type.
template <class T> struct sparse_code { static constexpr int value = 0; };
#define ZENVOL_SPARSE_CODE(C, T) \
    template <> struct sparse_code<T> { static constexpr int value = C; };
ZENVOL_SPARSE_CLASSES(ZENVOL_SPARSE_CODE)
#undef ZENVOL_SPARSE_CODE

// Calls f(type_tag<T>{}) with the element type of a dense class code; any
// other code calls otherwise().
template <class T> struct type_tag {
    using type = T;
};
template <class F, class G> decltype(auto) with_dense_element(int code, F&& f, G&& otherwise)
{
    switch (code) {
#define ZENVOL_DENSE_CASE(C, T) \
    case C: return f(type_tag<T>{});
        ZENVOL_DENSE_CLASSES(ZENVOL_DENSE_CASE)
#undef ZENVOL_DENSE_CASE
    default: return otherwise();
    }
}

// The same for the element type of a sparse class code.
template <class F, class G> decltype(auto) with_sparse_element(int code, F&& f, G&& otherwise)
{
    switch (code) {
#define ZENVOL_SPARSE_CASE(C, T) \
    case C: return f(type_tag<T>{});
        ZENVOL_SPARSE_CLASSES(ZENVOL_SPARSE_CASE)
#undef ZENVOL_SPARSE_CASE
    default: return otherwise();
    }
}

template <class T> struct is_complex : std::false_type {};
template <class T> struct is_complex<std::complex<T>> : std::true_type {};
template <class T> inline constexpr bool is_complex_v = is_complex<T>::value;

} // namespace zenvol
