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

// Element type of a dense class code (1..14, 17, 25) ...
template <int C> struct element_of;
template <> struct element_of<1> { using type = int8; };
template <> struct element_of<2> { using type = int16; };
template <> struct element_of<3> { using type = int32; };
template <> struct element_of<4> { using type = int64; };
template <> struct element_of<5> { using type = uint8; };
template <> struct element_of<6> { using type = uint16; };
template <> struct element_of<7> { using type = uint32; };
template <> struct element_of<8> { using type = uint64; };
template <> struct element_of<9> { using type = double; };
template <> struct element_of<10> { using type = single; };
template <> struct element_of<11> { using type = complex_double; };
template <> struct element_of<12> { using type = complex_single; };
template <> struct element_of<13> { using type = char; };
template <> struct element_of<14> { using type = logical; };
template <> struct element_of<17> { using type = std::string; };
template <> struct element_of<26> { using type = double; };
template <> struct element_of<27> { using type = single; };
template <> struct element_of<28> { using type = complex_double; };
template <> struct element_of<29> { using type = complex_single; };
template <> struct element_of<30> { using type = logical; };
template <int C> using element_t = typename element_of<C>::type;

// ... and the dense class code of an element type.
template <class T> struct class_code { static constexpr int value = 0; };
template <> struct class_code<int8> { static constexpr int value = 1; };
template <> struct class_code<int16> { static constexpr int value = 2; };
template <> struct class_code<int32> { static constexpr int value = 3; };
template <> struct class_code<int64> { static constexpr int value = 4; };
template <> struct class_code<long long> { static constexpr int value = 4; };
template <> struct class_code<uint8> { static constexpr int value = 5; };
template <> struct class_code<uint16> { static constexpr int value = 6; };
template <> struct class_code<uint32> { static constexpr int value = 7; };
template <> struct class_code<uint64> { static constexpr int value = 8; };
template <> struct class_code<unsigned long long> { static constexpr int value = 8; };
template <> struct class_code<double> { static constexpr int value = 9; };
template <> struct class_code<single> { static constexpr int value = 10; };
template <> struct class_code<complex_double> { static constexpr int value = 11; };
template <> struct class_code<complex_single> { static constexpr int value = 12; };
template <> struct class_code<char> { static constexpr int value = 13; };
template <> struct class_code<logical> { static constexpr int value = 14; };
template <> struct class_code<std::string> { static constexpr int value = 17; };
template <class T> inline constexpr int class_code_v = class_code<T>::value;

// Sparse class code of a sparse element type.
template <class T> struct sparse_code { static constexpr int value = 0; };
template <> struct sparse_code<double> { static constexpr int value = 26; };
template <> struct sparse_code<single> { static constexpr int value = 27; };
template <> struct sparse_code<complex_double> { static constexpr int value = 28; };
template <> struct sparse_code<complex_single> { static constexpr int value = 29; };
template <> struct sparse_code<logical> { static constexpr int value = 30; };

template <class T> struct is_complex : std::false_type {};
template <class T> struct is_complex<std::complex<T>> : std::true_type {};
template <class T> inline constexpr bool is_complex_v = is_complex<T>::value;

} // namespace zenvol
