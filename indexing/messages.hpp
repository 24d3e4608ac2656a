/*
 * Error texts for the subscripting engine, held as constant format strings that code such as the
 * assignment kernels hands to frame::user_error. Including this header also brings in the texts of
 * the same msg namespace declared in indexing.hpp. Where a text has placeholders, the arguments at
 * the raising call must match them in number, order and type.
 */
#pragma once
// Message ids of the subscripting engine and the assignment kernels; the
// ones other subsystems raise too are in indexing/indexing.hpp.
#include "indexing/indexing.hpp"

namespace zenvol::msg {

inline constexpr const char* class_not_indexable = "暂不支持'%s'类型数据的取下标操作。";
inline constexpr const char* operand_not_indexable = "暂不支持对类型 '%s' 取下标。";
// The bound is a %s, so it has to be passed as text; a long given directly would not match the
// placeholder.
inline constexpr const char* mask_beyond_bound = "逻辑索引包含一个超出数组范围 %s 的 true 值。";
inline constexpr const char* index_beyond_bound = "索引超出数组元素的边界(%s)。";
inline constexpr const char* index_not_positive = "数组索引必须为正整数或逻辑值。";
inline constexpr const char* index_unreadable = "数组索引必须为正整数、逻辑值、':' 或 'end'。";
// Raised by prepare_new_row for A(:) = B on an undefined A: a 1-by-3 or 3-by-1 B passes, a 1-by-0
// or 2-by-2 B ends here.
inline constexpr const char* value_not_vector = "无法执行赋值，B 必须为向量。";
inline constexpr const char* ambiguous_growth = "试图沿模糊的维增大数组。";
inline constexpr const char* no_subscript = "赋值左侧的索引表达式必须至少包含一个下标。";
inline constexpr const char* delete_one_noncolon = "空赋值只能具有一个非冒号索引。";
inline constexpr const char* delete_within_matrix = "不允许执行索引空矩阵赋值。";
inline constexpr const char* value_row_or_column = "B 必须为行向量或列向量。";
inline constexpr const char* sparse_two_dims = "稀疏矩阵仅支持 2 以下维度的操作。";
// Numbered placeholders tie each argument to its place: source class first, target class second,
// even if a rewording swaps them.
inline constexpr const char* cannot_convert = "无法从 %1$s 转换为 %2$s 。";
inline constexpr const char* table_value = "对某个表赋值的右侧必须为另一个表或元胞数组。";
inline constexpr const char* datetime_zones = "不能将具有不同时区的日期时间数组进行赋值。";
inline constexpr const char* duration_value =
    "duration 的取下标赋值操作，等号右侧必须为 duration 数组或表示天数的数值数组。";
inline constexpr const char* categorical_value = "categorical 数组赋值的右侧必须为 categorical 或表示类别名称的文本。";


// brace indexing
inline constexpr const char* brace_no_subscript = "使用 {} 进行索引时，索引下标不能为空。";
inline constexpr const char* brace_not_cell = "只能对 cell 类型的变量或外部对象调用花括号索引。";
inline constexpr const char* brace_mode_unsupported = "该类索引类型还未支持。";
// %d reads an int, so a long element count needs converting first.
inline constexpr const char* brace_list_count =
    "花括号 '{}' 索引生成了包含 %d 个值的列表，但当它后面紧跟后续索引操作时，必须返回单一值。";
inline constexpr const char* brace_index_invalid = "索引类型非法。只能为正整数。";
inline constexpr const char* brace_several = "不支持同时赋值多个元素。";
inline constexpr const char* brace_growth_unknown = "无法对矩阵进行扩充，不能确定增长的维数。";
inline constexpr const char* brace_mask_not_one =
    "不支持同时赋值多个元素。使用逻辑值指定索引时，有且只能有一个分量为 true。";
inline constexpr const char* ref_target_class = "输入参数只能是 cell、zo_void 或者 []。";
inline constexpr const char* ref_index_invalid = "输入的索引必须是正整数向量或逻辑数组。";
inline constexpr const char* ref_colon_undefined =
    "当任何索引是冒号(:)时，不支持对不存在的变量进行逗号分隔列表赋值。请使用显式索引或在执行赋值前先定义变量。";
inline constexpr const char* ref_ambiguous_growth = "尝试沿不明确的维度扩展数组。";

// structures and categorical arrays
inline constexpr const char* category_name_invalid =
    "\"%s\" 不是有效的类别名称。如果您想指示未定义的分类元素，请使用空值 '' 或字符串(nan)。如果您想创建类别，则名称不能为 \"<undefined>\" 或 \"<missing>\"。";
// The category name is free text and belongs in the argument, since a % inside the format itself
// would be read as a placeholder.
inline constexpr const char* category_protected =
    "无法将新类别 '%s' 添加到此分类数组中，因为其类别受到保护。使用 addcats 添加该新类别。";

} // namespace zenvol::msg
