/*
 * Holds the texts zv shows for errors and help, as constants the whole program shares. A text
 * without placeholders goes through zenvol::internal::host_text(), one with placeholders through
 * host_format(), as library.cpp and main.cpp do. Placeholders follow printf, and a text that takes
 * more than one numbers them (%1$s, %2$d), so a translation may reorder them. The arguments at a
 * call must match these numbers and types, so a changed placeholder means changing its callers
 * too.
 */
#pragma once
// zv's own messages, catalogue ids of domain "zenvol_builtin" as the
// library's are (the argument counts are the host's, domain "zenvol_core").
#include "zenvol/host_messages.hpp"

namespace zv::msg {

// ---- the evaluator ------------------------------------------------------------------
inline constexpr const char* builtin_missing = "%1$s 需要内置函数 '%2$s'，但它未注册。";
inline constexpr const char* undefined_function = "未定义函数 '%s'。";
// The parser section has the same text without the full stop, as nesting, so a change of wording
// belongs in both.
inline constexpr const char* nested_too_deep = "表达式嵌套超过 %d 层。";
inline constexpr const char* handle_without_body = "无法调用 '%s'：该函数句柄没有可求值的函数体。";
inline constexpr const char* no_value = "'%s' 没有返回值。";
// The first argument is the function's name as text, the second the output's position as an
// integer.
inline constexpr const char* no_value_for_output = "'%1$s' 没有返回第 %2$d 个输出。";
inline constexpr const char* list_for_one_value = "此处需要一个值，而逗号分隔列表有 %d 个值。";
inline constexpr const char* end_outside_subscript = "'end' 只能用在下标中。";
inline constexpr const char* end_without_size = "没有大小的值不能使用 'end'。";
inline constexpr const char* cannot_evaluate = "无法对此表达式求值。";
inline constexpr const char* field_name_text = "字段名必须为字符串标量或字符向量。";
inline constexpr const char* cell_rows_differ = "元胞数组字面值的各行必须具有相同的元素个数。";
inline constexpr const char* list_target = "逗号分隔列表只能赋给变量的 C{...}。";
// The count given comes first and the count needed second. With 1 and 2 it says that the right
// side gives 1 value while the left needs 2.
inline constexpr const char* too_few_values = "等号右侧给出 %1$d 个值，而左侧需要 %2$d 个。";
inline constexpr const char* no_reference_list = "'brace_get_ref' 没有返回逗号分隔列表。";
inline constexpr const char* unknown_exception = "未知异常。";
// A request too large to allocate, or a length beyond the largest: the size
// in bytes when the host knows it.
inline constexpr const char* out_of_memory = "内存不足：请求的内存过大，无法分配。";
// The size is passed as text (%s), not as an integer, so the caller formats the byte count itself.
inline constexpr const char* out_of_memory_bytes = "内存不足：无法分配 %s 字节。";
// The forms of the syntax that need a builtin.
inline constexpr const char* form_paren_read = "A(...) 索引";
// These form texts are noun phrases without a full stop, because they stand at the start of
// builtin_missing as its %1$s. This one gives "C{...} 索引 需要内置函数 ...".
inline constexpr const char* form_brace_read = "C{...} 索引";
inline constexpr const char* form_field_read = "字段访问 s.f";
inline constexpr const char* form_paren_assign = "赋值 A(...) = v";
inline constexpr const char* form_brace_assign = "赋值 C{...} = v";
inline constexpr const char* form_field_assign = "赋值 s.f = v";
inline constexpr const char* form_concatenation = "这些值的串联 [...]";

// ---- operators ----------------------------------------------------------------------
inline constexpr const char* operand_class = "运算符 '%1$s' 只接受 double、复数、逻辑和字符值，不接受 %2$s。";
// The operator is argument 1 and the two sizes are arguments 2 and 3, all of them passed as text.
inline constexpr const char* operand_sizes = "运算符 '%1$s' 的操作数必须大小相同或其中之一为标量，而不是 %2$s 和 %3$s。";
inline constexpr const char* matrix_product = "两个数组的 '*' 是矩阵乘法，zv 不计算它；'.*' 按元素相乘。";
inline constexpr const char* matrix_division = "除以数组的 '/' 是求解线性方程组，zv 不计算它；'./' 按元素相除。";
inline constexpr const char* matrix_power = "数组的 '^' 是矩阵幂，zv 不计算它；'.^' 按元素求幂。";

// ---- the parser: "语法错误：<what> (第 l 行，第 c 列)" -----------------------------------
inline constexpr const char* syntax_error = "语法错误：%1$s (第 %2$d 行，第 %3$d 列)";
// From here to the end of the section the texts are fragments without a full stop: syntax_error
// takes one as %1$s and adds the line and column after it.
inline constexpr const char* no_transpose = "zv 没有转置运算符";
inline constexpr const char* no_operator = "zv 没有运算符 '%s'";
inline constexpr const char* unexpected = "意外的 %s";
// Joins what was expected with what was found. With expected_paren and end_of_input it reads "应为
// ')'，却遇到 输入结尾", so the first part must not name the thing found itself.
inline constexpr const char* expected_found = "%1$s，却遇到 %2$s";
inline constexpr const char* end_of_input = "输入结尾";
inline constexpr const char* end_of_line = "行尾";
inline constexpr const char* nesting = "表达式嵌套超过 %d 层";
inline constexpr const char* assignment_target = "zv 只能赋值给 x、x(...)、x{...}、x.f 及其组合";
inline constexpr const char* left_of_equals = "= 左侧应为变量名或 ~，却遇到 %s";
inline constexpr const char* no_variable_left = "= 左侧没有变量";
inline constexpr const char* dynamic_field = "动态字段名需要一个表达式";
inline constexpr const char* missing_close = "缺少 '%s'";
// The comma is fixed in the text and the argument is the other token allowed, such as a closing
// bracket.
inline constexpr const char* expected_comma_or = "应为 ',' 或 '%s'";
// Already says that the input ended, so it stands alone and is not a first part for
// expected_found.
inline constexpr const char* expression_expected = "应为表达式，却遇到输入结尾";
inline constexpr const char* expected_paren = "应为 ')'";
inline constexpr const char* after_number = "数字后出现意外的 %s";
inline constexpr const char* open_char_literal = "字符向量缺少结尾的引号";
inline constexpr const char* open_string_literal = "字符串缺少结尾的引号";
inline constexpr const char* element_expected = "',' 之前应为元素";
inline constexpr const char* after_at = "'@' 之后应为函数名或 (参数)";
inline constexpr const char* body_missing = "缺少匿名函数的函数体";
inline constexpr const char* parameters_open = "参数之后缺少 ')'";
inline constexpr const char* parameter_expected = "应为参数名";
inline constexpr const char* parameter_twice = "参数 '%s' 出现了两次";

// ---- the host's functions -----------------------------------------------------------
// How a function of the host is called, given as its call forms.
inline constexpr const char* usage = "用法：%s";
inline constexpr const char* no_builtin = "没有名为 '%s' 的内置函数。";
// Ends with its own newline, unlike the other texts here. A caller that adds one would print a
// blank line.
inline constexpr const char* help_usage = "help NAME 显示内置函数 NAME 的帮助文本；zv --list 列出所有内置函数。\n";
inline constexpr const char* help_one_name = "help 一次只能查询一个名称。";
inline constexpr const char* help_name_text = "help 的参数必须为文本。";
inline constexpr const char* no_help_text = "'%s' 没有帮助文本。";
inline constexpr const char* expected_numbers = "%s 的参数必须为实数。";
inline constexpr const char* expected_text = "%s 的参数必须为文本。";
inline constexpr const char* sizes_not_integers = "%s 的尺寸参数必须为整数。";
inline constexpr const char* size_too_large = "%s 的尺寸参数超出了数组大小的上限。";
inline constexpr const char* sizes_not_real = "%s 的尺寸参数必须为实数。";
inline constexpr const char* size_vector_empty = "%s 的尺寸向量不能为空。";
inline constexpr const char* size_not_scalar = "%s 的每个尺寸参数必须为标量。";
inline constexpr const char* unknown_class = "%1$s 无法识别类名 '%2$s'。";
inline constexpr const char* complex_classes = "complex 的输入必须为实数 double 或 single 数组。";
inline constexpr const char* complex_sizes = "complex 的输入必须大小相同，或其中之一为标量。";
inline constexpr const char* sparse_class = "sparse 的输入必须为 double、single、复数或逻辑数组。";
inline constexpr const char* sparse_nd = "不能将 N 维数组转换为稀疏数组。";
// The %s sits inside the phrase and takes row_word or column_word. With row_word it reads "sparse
// 的行索引必须为实数。"; the next two texts work the same way.
inline constexpr const char* indices_not_real = "sparse 的%s索引必须为实数。";
inline constexpr const char* indices_not_positive = "sparse 的%s索引必须为正整数。";
inline constexpr const char* indices_too_large = "sparse 的%s索引超出了数组大小的上限。";
// Translated apart from the sentences that take them, so these two must fit all three index
// messages above.
inline constexpr const char* row_word = "行";
inline constexpr const char* column_word = "列";
inline constexpr const char* sparse_both_sizes = "sparse 需要同时给出行数 m 和列数 n。";
inline constexpr const char* sparse_values_class = "sparse 的值必须为 double、single、复数或逻辑数组。";
inline constexpr const char* sparse_lengths = "sparse 的索引向量和值向量必须长度相同，或为标量。";
inline constexpr const char* sparse_beyond_size = "sparse 的索引超出了给定的矩阵大小。";
inline constexpr const char* unknown_object_class = "make_object 无法识别该类。";
inline constexpr const char* cell_of_texts = "%s 的参数必须为文本元胞数组。";
inline constexpr const char* table_rows_differ = "table 的所有变量必须具有相同的行数。";
inline constexpr const char* table_variable_names = "table 的 VariableNames 必须为每个变量给出一个名称。";
inline constexpr const char* table_dimension_names = "table 的 DimensionNames 必须包含两个名称。";
inline constexpr const char* table_row_names = "table 的 RowNames 必须为每一行给出一个名称。";
inline constexpr const char* timetable_row_times = "timetable 必须为每一行给出一个行时间。";
inline constexpr const char* cell2table_input = "cell2table 的输入必须为二维元胞数组。";
// The argument is the text that could not be read, not a function's name as in most of the %s
// messages of this section.
inline constexpr const char* datetime_text = "无法将文本 '%s' 转换为日期时间值，因为无法识别该文本的格式。";
inline constexpr const char* duration_text = "无法将文本 '%s' 转换为持续时间值，因为无法识别该文本的格式。";
inline constexpr const char* calendar_duration_text = "无法将文本 '%s' 转换为日历持续时间值，因为无法识别该文本的格式。";
inline constexpr const char* argument_sizes_differ = "%s 的参数必须大小相同。";
inline constexpr const char* calendar_counts = "calendarDuration 的年、月、日、时和分必须在 32 位整数的范围内。";
inline constexpr const char* timerange_ends = "timerange 的端点必须为 datetime 或 duration。";
// Datetime ends take types 4 to 7 and duration ends 0 to 3, so the two ranges do not overlap.
// timerange_text() in print.cpp writes this number as the third argument of its literal.
inline constexpr const char* timerange_datetime_type = "datetime 端点的 timerange 类型必须为 4、5、6 或 7。";
inline constexpr const char* timerange_duration_type = "duration 端点的 timerange 类型必须为 0、1、2 或 3。";
inline constexpr const char* timeofday_input = "timeofday 的输入必须为 datetime 数组。";

// ---- the program ----------------------------------------------------------------------
inline constexpr const char* file_usage = "用法：zv -f 文件";
// main() passes the path given after -f as the argument.
inline constexpr const char* cannot_read_file = "无法读取 %s。";

} // namespace zv::msg
