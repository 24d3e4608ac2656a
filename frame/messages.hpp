#pragma once
// Message ids that builtins of several subsystems raise.

namespace zenvol::frame::msg {

inline constexpr const char* unsupported_input = "不支持这种类型的输入。";
// The count texts; most builtins raise them from the host's domain through
// too_few_inputs() and its siblings, a few from the library's own.
inline constexpr const char* too_few_inputs = "输入参数过少。";
inline constexpr const char* too_many_inputs = "输入参数过多。";
inline constexpr const char* too_few_outputs = "输出参数过少。";
inline constexpr const char* too_many_outputs = "输出参数过多。";
// A plug-in operator that handed back no value.
inline constexpr const char* plugin_no_result = "插件运算未返回结果。";

} // namespace zenvol::frame::msg
