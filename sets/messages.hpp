#pragma once
// Message ids of the set builtins.
#include "frame/messages.hpp"

namespace zenvol::sets_msg {

inline constexpr const char* unsupported_input = frame::msg::unsupported_input;
inline constexpr const char* legacy_not_last = "'legacy' 选项必须为最后一个参数。";
inline constexpr const char* legacy_with_order = "指定 'sorted' 或 'stable' 时，不能指定 'legacy'。";
inline constexpr const char* order_with_occurrence = "不能将 'stable'|'sorted' 与 'first'|'last' 同时指定。";
inline constexpr const char* cell_not_char_rows = "输入的cell数据必须为字符行向量元胞数组。";
inline constexpr const char* rows_need_2d = "指定 'rows' 选项时，输入必须为二维矩阵。";
inline constexpr const char* not_string_mat = "无法转换为字符串矩阵。";

// intersect
inline constexpr const char* rows_flag_twice = "不能多次指定 'rows' 标志。";
inline constexpr const char* intersect_numeric_pair = "如果是不同数值类型取交集，必须有一个是double类型！";
inline constexpr const char* intersect_unsupported_pair = "不支持这两种类型取交集！";
inline constexpr const char* rows_columns_differ = "如果指定 'rows' 选项，则 A 和 B 的列数必须相同！";

// uniquetol
inline constexpr const char* tol_real_full = "第一个参数必须为单精度或双精度类型的实数满矩阵。";
inline constexpr const char* unknown_option = "指定了未知选项。";
inline constexpr const char* unknown_option_names =
    "指定了未知选项，[名称-值]对组只能指定为如下：DataScale, ByRows, OutputAllIndices, PreserveRange。";
inline constexpr const char* datascale_needs_value = "参数 'DataScale' 指定后，下一个参数必须为数值型参数。";
inline constexpr const char* datascale_class = "'DataScale' 值必须为单精度或双精度类型的正数标量或向量。";
inline constexpr const char* byrows_needs_2d = "使用 ByRows 选项时，输入矩阵限定为二维矩阵。";
inline constexpr const char* option_needs_value = "%s 必须和数值型参数成对出现。";
inline constexpr const char* option_logical_scalar = "%s 值必须为逻辑值标量。";
inline constexpr const char* tol_scalar = "容差值 tol 必须为单精度或双精度类型的正实数、满(非稀疏)标量。";
inline constexpr const char* datascale_byrows_shape =
    "指定 'ByRows' 选项时，'DataScale' 值必须为: 标量，或是向量(其每个元素对应输入矩阵的每一列)。";
inline constexpr const char* datascale_scalar = "未使用 'ByRows' 选项时，'DataScale' 值必须为标量。";

} // namespace zenvol::sets_msg

namespace zenvol::sets_msg {

// setdiff
inline constexpr const char* rows_given_twice = "不能多次指定 'rows' 标志。";
inline constexpr const char* setdiff_unsupported_pair = "运算 'setdiff' 不支持输入类型为 %1$s 和 %2$s 的变量。";
inline constexpr const char* setdiff_text_operand =
    "A 和 B 其中一个入参的类型为 string 或 cell 时，另一个参数的类型必须为字符串、字符矩阵或字符向量元胞数组中的一种。";
inline constexpr const char* setdiff_dims_failed = "获取输入参数维度失败。";
inline constexpr const char* setdiff_legacy_vectors = "如果指定 'legacy'，A 和 B 必须为向量，或者必须同时指定 'rows'。";
inline constexpr const char* setdiff_rows_columns = "如果指定 'rows'，则输入 A 和 B 必须是具有相同列数的矩阵。";

} // namespace zenvol::sets_msg

namespace zenvol::sets_msg {

// setxor (its refusal of a pair and its cell and column texts are union's, further down)
inline constexpr const char* setxor_rows_2d = "指定 'rows' 标志时，A，B 只能为二维数组。";
// Unlike union's, setxor's warning has a blank before the line break.
inline constexpr const char* setxor_cell_rows_warning = "警告，元胞数组不支持 'rows' 选项。 \n";

} // namespace zenvol::sets_msg

namespace zenvol::sets_msg {

// ismember
inline constexpr const char* ismember_bad_flag = "有效标志是 'rows'、'legacy'";
inline constexpr const char* ismember_legacy_last = "'legacy' 参数必须放置在最后。";
inline constexpr const char* ismember_rows_columns = "如果指定 'rows'，则输入的矩阵 A 和 B 必须具有相同的列数。";
inline constexpr const char* ismember_cell_other = "其中一个输入为cell时，另一个输入必须为字符向量元胞数组或字符串。";
inline constexpr const char* ismember_cell_text = "输入的cell数据必须为字符向量元胞数组。";
inline constexpr const char* ismember_cell_element_char = "cell的元素必须为字符数组。";
// The console notes on 'rows' with cells: the builtin's (a cell with a text)
// and the cell kernel's (two cells).
inline constexpr const char* ismember_cell_rows_note = "元胞数组输入不支持 'rows' 输入。\n";
inline constexpr const char* ismember_cell_rows_warning = "警告：元胞数组输入不支持 'rows' 输入。\n";

} // namespace zenvol::sets_msg

namespace zenvol::sets_msg {

// ismembertol (its other texts are uniquetol's, above)
inline constexpr const char* tol_second_real_full = "第二个参数必须为单精度或双精度类型的实数满矩阵。";
inline constexpr const char* ismembertol_unknown_names =
    "指定了未知选项，[名称-值]对组只能指定为如下：DataScale, ByRows, OutputAllIndices。";
inline constexpr const char* ismembertol_columns = "输入 A 和 B 必须具有相同的列数。";

} // namespace zenvol::sets_msg

namespace zenvol::sets_msg {

// union, and the texts that setxor shares with it
inline constexpr const char* set_pair_unsupported = "不支持输入类型为 %1$s 和 %2$s 的变量";
inline constexpr const char* set_cellstr_needed = "请输入字符向量元胞数组。";
inline constexpr const char* set_rows_columns = "指定 'rows' 标志时，输入矩阵应具有相同的列数。";
inline constexpr const char* union_rows_twice = "不能重复指定 'rows' 标志。";
inline constexpr const char* union_legacy_vectors = "指定 'legacy' 时，A 和 B 必须为向量，或者必须指定 'rows'";
inline constexpr const char* union_cell_rows_warning = "警告，元胞数组不支持 'rows' 选项。\n";

} // namespace zenvol::sets_msg
