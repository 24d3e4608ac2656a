#pragma once
// Message ids of the conversion builtins used by more than one file.
namespace zenvol::convert_msg {

inline constexpr const char* unsupported_input = "运算 '%1$s' 不支持输入类型为 %2$s 的变量。";
inline constexpr const char* nan_to_logical = "无法将 NaN 转换为逻辑值。";

} // namespace zenvol::convert_msg
