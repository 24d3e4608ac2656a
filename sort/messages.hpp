/*
 * Holds the user-facing error and warning texts of the sorting builtins as inline constants, so
 * each source file that includes them shares one definition. One namespace serves general sorting
 * and the other the row functions, where the closing group belongs to issortedrows. Texts with a
 * %s need one string argument when they are raised.
 */
#pragma once
// Message ids of the sorting builtins.
#include "frame/messages.hpp"

namespace zenvol::sort_msg {

inline constexpr const char* dimension_not_positive = "维度参数必须为正整数。";
inline constexpr const char* text_expected = "输入必须为字符串标量或字符向量。";
inline constexpr const char* bad_direction = "排序方向必须为 'ascend' 或 'descend'。";
// Shares the frame's text, so a change there shows up here as well.
inline constexpr const char* unsupported_input = frame::msg::unsupported_input;

} // namespace zenvol::sort_msg

namespace zenvol::rows_msg {

inline constexpr const char* not_2d = "输入必须为二维矩阵。";
inline constexpr const char* bad_method = "不支持的排序方式。";
inline constexpr const char* bad_class = "参数 1 必须为矩阵、持续时间数组、日期时间数组、元胞数组、表或时间表。";
// The bound applies to the absolute value, since a negative column number asks for descending
// order.
inline constexpr const char* bad_columns = "列排序向量必须包含绝对值介于 1 和第一个参数中的列数之间的整数。";
inline constexpr const char* direction_class = "direction 参数必须为字符向量，字符串数组，或字符向量元胞数组。";
inline constexpr const char* direction_empty = "direction 参数不能为空数组。";
inline constexpr const char* direction_count =
    "cols 参数应和 direction 参数元素个数不匹配，必须指定一个排序方向，或为每一个指定列指定排序方向。";
inline constexpr const char* direction_word = "direction 参数必须为 'ascend' 或者 'descend'。";
inline constexpr const char* cell_options = "输入为元胞数组时，不支持 'ComparisonMethod' 或 'MissingPlacement' 形参。";
inline constexpr const char* cell_string = "元胞元素必须为字符数组。";
inline constexpr const char* cell_class = "不支持输入 %s 类型的元胞数组。";
inline constexpr const char* cell_contents = "输入元胞数组的所有内容都必须为标量值且为相同数据类型。";
inline constexpr const char* table_key_class =
    "表变量下标必须为包含正实整数的数值数组、字符向量、字符串数组或字符向量元胞数组。";
inline constexpr const char* row_names_clash = "表变量名称与保留名称 'RowNames' 冲突。";
inline constexpr const char* timetable_row_names = "第 1 个输入为时间表时，不支持此语法。";
inline constexpr const char* unknown_variable = "无法识别表变量名称 '%s'。";
inline constexpr const char* variable_not_2d = "表中变量的维度超过二维。";
inline constexpr const char* cell_variable_options = "元胞数组仅支持一个输入参数。";
inline constexpr const char* variable_class = "表中变量必须为矩阵、持续时间数组、日期时间数组、元胞数组、表或时间表。";
// Unlike its neighbours, this text carries its own warning prefix and line break.
inline constexpr const char* no_row_names = "警告：输入表未包含行名称，将返回未排序的输入。\n";

// issortedrows
inline constexpr const char* first_not_2d = "第一个参数必须为向量或二维矩阵。";
inline constexpr const char* input_class = "不支持 %s 类型的输入参数。";
// Raised both when the direction argument cannot be converted to texts and when it converts to
// none.
inline constexpr const char* order_class = "排序方向必须为字符向量或字符向量元胞数组。";
inline constexpr const char* order_count = "排序方向必须指定一个方向，或者为列排序向量的每一个元素都指定方向。";
// Used for the first direction text and for later ones, so one unknown word among several refuses
// the whole list.
inline constexpr const char* order_word =
    "排序方向必须为 'ascend'、'descend'、'monotonic'、'strictascend'、'strictdescend' 或 'strictmonotonic'。";

} // namespace zenvol::rows_msg
