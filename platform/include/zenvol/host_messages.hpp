#pragma once
// The host's own messages. Like the library's, each is a catalogue id (the
// Chinese text itself) looked up in domain "zenvol_builtin", or "zenvol_core"
// for the argument counts; the text is shown as it stands when no
// translation is installed.
#include <string>

namespace zenvol::internal {

// Ids that more than one part of the host raises.
inline constexpr const char* nan_to_logical_id = "无法将 NaN 转换为逻辑值。";
inline constexpr const char* class_conversion_id = "无法从 %1$s 转换为 %2$s 。";
inline constexpr const char* undefined_name_id = "未定义函数或变量 '%s'。";
inline constexpr const char* cell_of_char_rows_id = "元胞数组的元素必须为字符向量。";
inline constexpr const char* load_failed_id = "无法加载 %1$s：%2$s";
inline constexpr const char* unknown_error_id = "未知错误。";
inline constexpr const char* too_few_inputs_id = "输入参数过少。";
inline constexpr const char* too_many_inputs_id = "输入参数过多。";
inline constexpr const char* too_many_outputs_id = "输出参数过多。";

// The translation of id in domain "zenvol_builtin".
const char* host_text(const char* id);
// The translation of id in domain "zenvol_core" (the argument counts).
const char* host_core_text(const char* id);
// The translation of id, formatted by printf's rules (positional %1$s
// included) with the arguments that follow.
std::string host_format(const char* id, ...);

} // namespace zenvol::internal
