#pragma once
// Message ids of the subscripting engine and the assignment kernels.

namespace zenvol::msg {

inline constexpr const char* class_not_indexable = "暂不支持'%s'类型数据的取下标操作。";
inline constexpr const char* operand_not_indexable = "暂不支持对类型 '%s' 取下标。";
inline constexpr const char* mask_beyond_bound = "逻辑索引包含一个超出数组范围 %s 的 true 值。";
inline constexpr const char* index_beyond_bound = "索引超出数组元素的边界(%s)。";
inline constexpr const char* index_not_positive = "数组索引必须为正整数或逻辑值。";
inline constexpr const char* index_unreadable = "数组索引必须为正整数、逻辑值、':' 或 'end'。";
inline constexpr const char* size_mismatch = "无法执行赋值，因为左侧的索引与右侧的大小不兼容。";
inline constexpr const char* value_not_vector = "无法执行赋值，B 必须为向量。";
inline constexpr const char* ambiguous_growth = "试图沿模糊的维增大数组。";
inline constexpr const char* invalid_mode = "无效的索引类型。";
inline constexpr const char* delete_from_undefined = "必须从现有变量中删除。";
inline constexpr const char* no_subscript = "赋值左侧的索引表达式必须至少包含一个下标。";
inline constexpr const char* delete_one_noncolon = "空赋值只能具有一个非冒号索引。";
inline constexpr const char* sparse_two_dims = "稀疏矩阵仅支持 2 以下维度的操作。";
inline constexpr const char* cannot_convert = "无法从 %1$s 转换为 %2$s 。";
inline constexpr const char* table_value = "对某个表赋值的右侧必须为另一个表或元胞数组。";
inline constexpr const char* datetime_zones = "不能将具有不同时区的日期时间数组进行赋值。";
inline constexpr const char* duration_value =
    "duration 的取下标赋值操作，等号右侧必须为 duration 数组或表示天数的数值数组。";
inline constexpr const char* categorical_value = "categorical 数组赋值的右侧必须为 categorical 或表示类别名称的文本。";

} // namespace zenvol::msg
