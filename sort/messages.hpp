#pragma once
// Message ids of the sorting builtins.
#include "frame/messages.hpp"

namespace zenvol::sort_msg {

inline constexpr const char* dimension_not_positive = "维度参数必须为正整数。";
inline constexpr const char* text_expected = "输入必须为字符串标量或字符向量。";
inline constexpr const char* bad_direction = "排序方向必须为 'ascend' 或 'descend'。";
inline constexpr const char* unsupported_input = frame::msg::unsupported_input;

} // namespace zenvol::sort_msg
