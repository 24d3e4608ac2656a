/*
 * Gives the table code one shared constant per user-facing error, so a message raised in several
 * places keeps the same wording. Some texts hold printf-style placeholders, whose number and order
 * must match the arguments where they are raised.
 */
#pragma once
// Message ids of table and timetable subscripting (the position parser's and
// "必须从现有变量中删除。" are the subscripting engine's: indexing/indexing.hpp).

namespace zenvol::msg {

inline constexpr const char* table_two_subscripts = "请始终指定一个行下标和一个变量下标，如 t(rows,vars)。";
inline constexpr const char* table_delete_needs_colon = "删除行或变量时，至少有一个下标必须为 ':'。";
inline constexpr const char* table_variable_gap = "无法创建具有不连续的列索引的表变量。";

// Also raised when a datetime, duration or time range subscript addresses the rows of something
// other than a timetable.
inline constexpr const char* table_row_subscript =
    "表行下标必须为包含正实整数的数值数组、逻辑数组、字符向量、字符串数组、字符向量元胞数组或模式标量。";
inline constexpr const char* timetable_cell_rows = "时间表行下标必须为数值数组、逻辑数组、持续时间数组或时间范围下标器。";
inline constexpr const char* timetable_datetime_on_durations =
    "时间表行下标必须为数值数组、逻辑数组、持续时间数组或时间范围下标。";
inline constexpr const char* timetable_duration_on_datetimes =
    "时间表行下标必须为数值数组、逻辑数组、日期时间数组或时间范围下标。";
// The two range messages cover the same clash of time kinds as the two above them, but for a time
// range instead of an array of times.
inline constexpr const char* timetable_datetime_range = "包含 duration 行时间的时间表无法使用 datetime 值标注下标。";
inline constexpr const char* timetable_duration_range = "包含 datetime 行时间的时间表无法使用 duration 值标注下标。";
inline constexpr const char* time_zones_mixed = "不能将具有时区的日期时间数组与没有时区的日期时间数组进行合并或比较。";

// An unrecognised name: the translated prefix, the name, then the untranslated close.
inline constexpr const char* unknown_name_format = "%s%s'。";
// Both prefixes end with the opening quote; unknown_name_format supplies the closing one after the
// name.
inline constexpr const char* unknown_row_name = "无法识别表行名称 '";
inline constexpr const char* unknown_variable_name = "无法识别表列名称 '";

inline constexpr const char* variable_row_width = "要赋给表中的变量或在表中创建变量，每行的数据个数应该相同。";
inline constexpr const char* variable_height = "要赋给表中的变量或在表中创建变量，行数必须与表的高度匹配。";
inline constexpr const char* variable_conversion = "不支持表变量从'%1$s'类型转换为'%2$s'类型。";
inline constexpr const char* handle_variable_write = "函数句柄作为表变量时，行数必须为 1。";
// The placeholder receives the class name from type_str.
inline constexpr const char* variable_not_resizable = "不支持表变量类型为'%s'的数据重置行数。";

inline constexpr const char* handle_variable_rows = "函数句柄作为表变量时，输出行数必须为 1。";
inline constexpr const char* variable_not_selectable = "暂不支持对类型为 %s 的表变量取子块。";

} // namespace zenvol::msg
