#pragma once
// Message ids of the conversion builtins used by more than one file.
#include "zenvol/numeric_cast.hpp"

namespace zenvol::convert_msg {

inline constexpr const char* unsupported_input = "运算 '%1$s' 不支持输入类型为 %2$s 的变量。";
// The host's conversions raise the same text.
inline constexpr const char* nan_to_logical = internal::nan_to_logical_id;

} // namespace zenvol::convert_msg
