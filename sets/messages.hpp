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
