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
inline constexpr const char* logical_values_all = "如果第三个参数 bin values 的类型为 logical，则所有输入数据都必须属于某个 bin。";
inline constexpr const char* values_class = "values 暂不支持输入数据类型为 %s。";
inline constexpr const char* names_count = "类别名称必须为长度等于 bin 数 %d 的元胞数组。";
inline constexpr const char* repeated_bins = "当指定 'categorical' 参数时，edges 不能包含多个相同的 bin。";
inline constexpr const char* sparse_nd = "不支持 N 维稀疏数组。";

} // namespace zenvol::discretize_msg
