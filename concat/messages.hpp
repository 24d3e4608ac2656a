/*
 * Supplies the texts that the walk and the result-class rules report when operands cannot be
 * joined. The walk hands them to frame::user_error, while concat_result_class translates them with
 * frame::tr and returns them to the engine, which throws. Entries with %s or %d are format
 * strings, so a changed placeholder must still fit the arguments given at the point of use.
 */
#pragma once
// Message ids of concatenation and blkdiag, each typed here once.

namespace zenvol::concat_msg {

// Sizes.
inline constexpr const char* dims_differ = "要串联的数组维度不一致。";
// Raised only after the number of dimensions and the pages agree; a mismatch there gives
// dims_differ instead.
inline constexpr const char* rows_differ = "矩阵行数不同，不能左右并置。";
inline constexpr const char* cols_differ = "矩阵列数不同，不能上下并置。";

// The result-class rules.
inline constexpr const char* unsupported_class = "不支持并置 %s 类型。";
// A dense 0x3 matrix may stand beside a struct, but a 0x3x2 one may not: only two-dimensional
// empties pass.
inline constexpr const char* struct_only = "结构体数组只能与结构体数组进行并置。";
// Tested before the duration and datetime rules, so calendarDuration beside datetime reports this
// text.
inline constexpr const char* calendar_duration_only = "所有输入都必须为 calendarDuration 或持续时间数组。";
inline constexpr const char* duration_only = "所有输入都必须为持续时间、双精度值或可转换为持续时间的文本数组。";
inline constexpr const char* datetime_only = "所有输入都必须为日期时间，或者为可转换为日期/时间的文本型数组。";
// Order decides: [timetable, table] passes, [table, timetable] is refused.
inline constexpr const char* timetable_first =
    "所有输入参数都必须为表或时间表，且仅当时间表优先时，才能串联时间表和表。";
inline constexpr const char* tables_only = "所有输入参数都必须为表。";
inline constexpr const char* sparse_partners = "稀疏矩阵只能与稀疏矩阵或稠密的浮点/逻辑类型矩阵并置。";
// Tested against the running class: [true, 'a'] is refused, but in [true, 1, 'a'] that class is
// already double when the char arrives.
inline constexpr const char* logical_to_char = "不支持将逻辑类型矩阵转化为字符矩阵。";
inline constexpr const char* complex_to_char = "复数值不能转换为字符。";

// Structs and sparse results.
inline constexpr const char* field_names_differ =
    "串联的结构体数组中的字段名称不匹配。结构体数组串联要求这些数组包含相同的字段集。";
inline constexpr const char* concat_failed = "内部错误：并置操作失败";

// cat.
inline constexpr const char* dim_not_positive = "维度参数必须为正整数实标量。";
inline constexpr const char* dim_too_large = "DIM 输入超出了最大维数。";
inline constexpr const char* table_dim = "对于二维表，串联维度必须为 1 或 2。";
inline constexpr const char* sparse_dim = "输入必须为二维矩阵，或者用于串联的稀疏矩阵的维度必须 <= 2。";
inline constexpr const char* cannot_join_class = "暂不支持对 '%s' 类型的串联。";

// Time operands.
inline constexpr const char* zoned_with_unzoned = "无法将具有时区的日期时间数组与没有时区的日期时间数组进行串联。";
inline constexpr const char* datetime_operands = "所有输入都必须为日期时间，或者为能转换为日期/时间的文本数据。";
inline constexpr const char* not_a_duration_text = "无法将文本 '%s' 转换为持续时间值。";

// Tables and timetables.
inline constexpr const char* row_names_differ = "所有水平串联的表必须具有相同的行名称。";
inline constexpr const char* variable_names_repeat = "所有水平串联的表的变量名称不能重复。";
inline constexpr const char* variable_names_differ = "所有垂直串联的表必须具有相同的变量名称。";
inline constexpr const char* row_names_repeat = "所有垂直串联的表行名称不能重复。";
inline constexpr const char* variable_failed = "垂直并置表的第 %d 列时发生错误。";
inline constexpr const char* tables_nested_too_deeply = "表中嵌套的表超过 %d 层，无法垂直并置。";
inline constexpr const char* row_time_kinds = "不支持将行时间为 duration 的时间表与行时间为 datetime 的时间表进行串联。";
inline constexpr const char* row_times_reordered = "暂不支持需要按行时间重排序的 timetable 的并置操作。";

// blkdiag.
inline constexpr const char* blkdiag_refused = "blkdiag 不支持输入 %s。";
inline constexpr const char* blkdiag_not_2d = "输入数组必须为二维。";
inline constexpr const char* blkdiag_cells_only = "blkdiag 中元胞数组只能与元胞数组拼接。";
inline constexpr const char* blkdiag_cell_scalars = "输入元胞必须为标量";

} // namespace zenvol::concat_msg
