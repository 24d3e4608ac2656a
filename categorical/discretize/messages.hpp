/*
 * Holds the texts that discretize shows to users when its arguments are unacceptable. Each
 * constant is at once the message and its id: the duration code passes one to frame::tr to get the
 * text to show, so rewording a constant also changes the key. Placeholders must agree in number
 * and type with the arguments given where the message is raised.
 */
#pragma once
// Message ids of discretize.

namespace zenvol::discretize_msg {

inline constexpr const char* first_not_datetime = "第一个参数必须为日期时间数组。";
inline constexpr const char* invalid_data =
    "数据类型无效。要分 bin 的数据必须为实数数值数组、逻辑数组、datetime 数组或 duration 数组。";
inline constexpr const char* names_class = "类别名称必须为字符向量元胞向量或者为字符串。";
inline constexpr const char* values_length = "参数 bin values 必须为长度等于 bin 数 %d 的向量。";
inline constexpr const char* count_positive = "bin 数目必须为正实整数。";
inline constexpr const char* edges_monotonic = "bin 边界必须为实数数值向量或逻辑向量并且单调递增。";
inline constexpr const char* edges_two = "bin 边界必须包含至少 2 个元素。";
// Raised for sparse and dense logical values alike when an element has a NaN bin number.
inline constexpr const char* logical_values_all = "如果第三个参数 bin values 的类型为 logical，则所有输入数据都必须属于某个 bin。";
// %s receives the class name from type_str.
inline constexpr const char* values_class = "values 暂不支持输入数据类型为 %s。";
// %d takes an int, which is why discretize_check_names narrows the bin count first.
inline constexpr const char* names_count = "类别名称必须为长度等于 bin 数 %d 的元胞数组。";
inline constexpr const char* repeated_bins = "当指定 'categorical' 参数时，edges 不能包含多个相同的 bin。";
inline constexpr const char* sparse_nd = "不支持 N 维稀疏数组。";

// datetime and duration data
inline constexpr const char* zones_mixed = "不能将具有时区的日期时间数组与没有时区的日期时间数组进行合并或比较。";
inline constexpr const char* datetime_second =
    "第二个参数必须为日期时间向量、整数标量、持续时间标量或 calendarDuration、字符向量或字符串标量。";
inline constexpr const char* datetime_edges = "第二个参数(bin 边界)必须为不包含 NaT 的有序日期时间向量。";
inline constexpr const char* datetime_width =
    "第二个参数(均匀 bin 大小)必须为持续时间或有限正标量的 calendarDuration，或者可为以下值之一: "
    "'second'、'minute'、'hour'、'day'、'week'、'month'、'quarter'、'year'、'decade' 或 'century'。";
inline constexpr const char* datetime_word =
    "表示 bin 持续时间的字符向量或字符串标量 dur 必须为 'century', 'decade', 'year', 'quarter', 'month', 'week', "
    "'day', 'hour', 'minute' 或 'second' 之一。";
inline constexpr const char* duration_word =
    "表示 bin 持续时间的字符向量或字符串标量 dur 必须为 'year', 'day', 'hour', 'minute' 或 'second' 之一。";
inline constexpr const char* empty_format = "格式 '' 无效。";
inline constexpr const char* datetime_names_count = "(类别名称必须为长度等于 bin 数 %d 的元胞数组。";
inline constexpr const char* builtin_missing = "内置函数 [%s] 未找到。";
inline constexpr const char* invalid_unit = "无效单位。可用值: year/month/day/hour/minute";
// Covers a width that is zero, negative, NaN or infinite.
inline constexpr const char* duration_width =
    "第二个参数(均匀 bin 大小)必须为有限正标量持续时间，或者可为以下值之一: 'second'、'minute'、'hour'、'day' 或 "
    "'year'。";
// Thrown as std::invalid_argument after translation, unlike the neighbouring duration messages,
// which go through frame::user_error.
inline constexpr const char* duration_edges = "第二个参数(bin 边界)必须为不包含 NaN 的有序持续时间向量。";
inline constexpr const char* duration_edges_two = "第二个参数(bin 边界)必须为至少包含 2 个元素的持续时间向量。";
inline constexpr const char* duration_second = "第二个参数必须为标量整数、标量持续时间、标量字符串或字符向量。";

} // namespace zenvol::discretize_msg
