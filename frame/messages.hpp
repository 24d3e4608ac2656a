#pragma once
// Message ids that builtins of several subsystems raise.

namespace zenvol::frame::msg {

inline constexpr const char* unsupported_input = "不支持这种类型的输入。";

} // namespace zenvol::frame::msg
