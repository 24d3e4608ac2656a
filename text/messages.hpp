/*
 * Gives the text builtins one shared wording for their errors and warnings. The constants are
 * pointers to literals; where a text holds conversion specifiers, the code that raises it must
 * supply matching arguments in the same order. Being inline, each constant is a single object
 * across all files that include the header.
 */
#pragma once
// Message ids of the text builtins used by more than one file.

namespace zenvol::text_msg {

inline constexpr const char* string_unsupported = "该类型的变量无法转化为 string 数组。";
// Under printf rules %d takes an int, so a wider element index has to be converted before it is
// passed.
inline constexpr const char* string_cell_element = "从元胞数组转化为字符串数组失败。元素 %d 无法转化为字符串标量。";
inline constexpr const char* char_unsupported = "不支持将 %s 类型变量转化为 char。";
inline constexpr const char* char_cell_elements = "当参数为 cell 类型时，每个元素必须为字符向量。";
inline constexpr const char* double_unsupported = "该类型变量无法转化为 double。";
inline constexpr const char* char_row_expected = "输入参数应该为字符行向量。";
inline constexpr const char* outputs_match_inputs = "输出的数目必须与输入的数目匹配。";

// Format and locale arguments of the time classes.
inline constexpr const char* skip_format = "若想跳过转换格式设置，或以输入数组的格式作为转换格式，请输入 []。";
inline constexpr const char* bad_format = "格式 '%s' 无效。";
inline constexpr const char* locale_text = "必须将区域设置指定为非空字符串或字符向量。";
inline constexpr const char* unknown_locale = "无法识别的区域设置: '%s'。";
// Unlike the other texts here, this one carries its own warning prefix and a closing newline, so
// it is complete as printed output.
inline constexpr const char* locale_ignored = "警告: 仅当 A 为 datetime 数组时输入参数 dateLocale 有效，否则忽略该输入。\n";

// Number-to-text formatting.
inline constexpr const char* field_too_large = "格式中的宽度或精度不能超过 1000000。";

// Base conversions.
inline constexpr const char* bad_radix = "基数必须为介于 2 与 36 之间的整数值。";

} // namespace zenvol::text_msg

// Regular expressions and the text builtins built on them.
namespace zenvol::text_msg {

inline constexpr const char* regex_subject_text = "输入文本 str 必须为字符向量、字符向量元胞数组或字符串数组。";
inline constexpr const char* regex_pattern_text = "正则表达式 expression 必须为字符向量、字符向量元胞数组或字符串数组。";
inline constexpr const char* regex_option_text = "其他参数必须为字符行向量或字符串标量。";
inline constexpr const char* regex_option_once = "%s 选项只能出现一次。";
// Numbered arguments are a POSIX extension of printf and cannot be mixed with plain %s in the same
// format.
inline constexpr const char* regex_options_clash = "无法将 %1$s 选项与 %2$s 选项结合使用。";
inline constexpr const char* first_argument_text = "第一个参数必须为文本。";
inline constexpr const char* regex_step_limit = "正则匹配的回溯步数超过上限：该模式在此文本上回溯过多。";
inline constexpr const char* regex_memory_limit = "正则匹配的回溯点所需内存超过本机物理内存：该模式在此文本上回溯过多。";

} // namespace zenvol::text_msg

// The search, cut, insert and trim builtins.
namespace zenvol::text_msg {

inline constexpr const char* first_text_any = "第一个参数必须为字符串数组、字符向量或字符向量元胞数组。";
inline constexpr const char* not_string_array = "参数不能转化为字符串数组。";
inline constexpr const char* input_not_string_array = "输入参数不能转化为字符串数组。";
inline constexpr const char* position_unreadable = "数值位置必须能表示为正整数。";
inline constexpr const char* position_not_positive = "数值位置必须为正整数。";
inline constexpr const char* position_past_end = "数值超过元素 %d 中的字符数。";
inline constexpr const char* bound_kind = "边界必须为文本、数值或模式数组。";
inline constexpr const char* bound_dims = "位置参数的维度必须与文本参数的维度匹配，或为 1。";
inline constexpr const char* side_or_character = "选项必须为 'left', 'right', 或 'both'，或者恰好为一个字符。";
inline constexpr const char* old_text_kind = "要替换的文本必须为文本或模式数组。";
inline constexpr const char* new_text_kind = "新文本必须为文本。";
inline constexpr const char* option_value_missing = "参数的数目不正确。每个参数名称必须后跟相应的值。";
// Nearly the same statement as option_value_missing, but a separate constant: a change to one
// wording leaves the other as it is.
inline constexpr const char* name_needs_value = "参数的数目不正确，参数名称后必须跟相应的值。";

} // namespace zenvol::text_msg
