#pragma once
// Message ids that several builtins of the type queries raise.

namespace zenvol::queries::msg {

inline constexpr const char* numeric_or_logical_indicator = "第二个参数必须为数值或逻辑值。";

} // namespace zenvol::queries::msg
