#pragma once
// Message ids that several builtins of the type queries raise.

namespace zenvol::frame::msg {

inline constexpr const char* unsupported_input = "不支持这种类型的输入。";
inline constexpr const char* numeric_or_logical_indicator = "第二个参数必须为数值或逻辑值。";

} // namespace zenvol::frame::msg
