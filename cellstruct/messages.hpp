/*
 * Holds the user-facing texts, in Chinese, that the cell and structure builtins report. A builtin
 * passes a constant to frame::user_error, followed by one value for each %s or %d in it, so
 * changing a conversion here means changing the calls that use that text. Being inline constexpr,
 * each name is a single object shared by the source files that include the header. Which text a
 * user sees also depends on the order of the checks in the builtin, as in orderfields and
 * setfield.
 */
#pragma once
// Message ids of the cell, structure and function-application builtins, each written once.

namespace zenvol::cellstruct_msg {

// Structures.
inline constexpr const char* too_many_outputs = "输出参数过多。";
inline constexpr const char* pairs_mismatch = "字段与值的个数不匹配。";
inline constexpr const char* argument_not_text = "参数 %d 不是合法字符串或字符矩阵。";
inline constexpr const char* field_name_invalid = "字段名称 %s 无效。";
inline constexpr const char* field_name_repeated = "字段名称 '%s' 重复。";
inline constexpr const char* cell_sizes_differ = "所有非标量元胞数组必须有相同的大小。";
inline constexpr const char* isfield_names = "参数 2 必须为字符向量、元胞数组或字符串数组。";
inline constexpr const char* first_not_struct = "参数 1 必须为结构体。";
inline constexpr const char* rmfield_names = "参数 2 必须为字符向量、字符串或字符向量元胞数组。";
inline constexpr const char* no_such_field = "结构体不存在字段 %s。";
inline constexpr const char* full_option = "第二个参数只能输入 '-full'。";
inline constexpr const char* fieldnames_class = "'%s' 类型的输入参数无效。输入必须为结构体或者类对象。";
// A fragment of output rather than an error sentence: the two leading blanks, the percent sign and
// the trailing blank belong to the text.
inline constexpr const char* inherited_from = "  % Inherited from ";

// Cells.
inline constexpr const char* cell_type = "输入的类型必须为 cell。";
inline constexpr const char* vcat_columns = "cell 数组维数不同，无法垂直并置。";

// Result collectors and the function-application builtins.
inline constexpr const char* uniform_class =
    "cellfun 不支持将 %s 类型的输出合并为数组。\n请检查函数输出类型，或将 'UniformOutput' 选项设置为 false。";
// Numbered conversions tie each value to its place whatever the word order: first the index, then
// the expected class, then the actual one. With 3, double and char it reads as index 3, expected
// double, actual char. The line after the break gives the remedy.
inline constexpr const char* type_mismatch =
    "索引 %1$d 的类型不匹配（应为 %2$s，实际为 %3$s）。\n请检查函数输出类型，或将 'UniformOutput' 选项设置为 false。";
inline constexpr const char* not_scalar = "索引 %d 不是标量。\n请检查函数输出大小，或将 'UniformOutput' 选项设置为 false。";
inline constexpr const char* struct_fields =
    "索引 %d 的结构体所含字段不匹配。\n请检查输出的结构体字段，或将 'UniformOutput' 选项设置为 false。";
inline constexpr const char* function_or_text = "参数 1 必须为函数句柄或字符串。";
inline constexpr const char* cell_input = "输入参数必须为元胞数组。";
inline constexpr const char* unknown_operation = "运算 '%s' 无法识别。";
// Stricter than cell_sizes_differ, which exempts scalar cells, so the two texts are not
// interchangeable.
inline constexpr const char* cell_sizes = "输入的元胞数组必须有相同的大小。";
inline constexpr const char* uniform_value = "名称-值参数 'UniformOutput' 的值必须指定为 true(1) 或 false(0)。";
inline constexpr const char* arrayfun_sparse = "arrayfun 不支持稀疏。";
inline constexpr const char* structfun_handle = "第 1 个参数必须是函数句柄。";
inline constexpr const char* structfun_struct = "第 2 个参数必须是结构体。";
inline constexpr const char* structfun_scalar = "structfun 的输入必须为标量结构体。";

// num2cell and mat2cell (mat2cell's class message names num2cell too).
inline constexpr const char* num2cell_dim = "指定的维度 dim 必须是正整数标量。";
inline constexpr const char* num2cell_class = "num2cell() 对类型 %s 还未实现。";
inline constexpr const char* mat2cell_high_dims = "暂不支持高维！";
inline constexpr const char* mat2cell_arguments = "输入向量参数的数目与输入矩阵的维数不匹配！";
inline constexpr const char* mat2cell_vector = "输入向量参数必须为整数向量或整数标量！";
// The sizes must add up to the dimension they cut: for 5 rows, [2 3] fits and [2 2] does not.
inline constexpr const char* mat2cell_sum = "输入参数的总和必须为输入矩阵对应的维度！";

// cell2mat.
inline constexpr const char* cell2mat_input = "输入数据必须是元胞数组。";
inline constexpr const char* cell2mat_classes = "元胞数组的元素必须全都包括相同的数据类型。";
inline constexpr const char* cell2mat_nested = "CELL2MAT 不支持包含元胞数组或对象的元胞数组。";
inline constexpr const char* cell2mat_handles = "不允许使用函数句柄的非标量数组！";

// cell2struct and namedargs2cell (each text as given, the shape message of dim 2 included).
inline constexpr const char* c2s_cell = "参数 1 必须为元胞数组。";
inline constexpr const char* c2s_dim_integer = "参数 3 必须为整数。";
inline constexpr const char* c2s_dim_value = "参数 3 的值只能为 1 或 2。";
inline constexpr const char* c2s_fields = "参数 2 必须为元胞数组且元素为字符串或字符数组。";
inline constexpr const char* c2s_count = "转化的维度不匹配。size(C, 2) 必须和 numel(FIELDS) 相等。";
inline constexpr const char* c2s_column = "dim = 1 时，参数 1 必须为 M x 1。";
inline constexpr const char* c2s_row = "dim = 2 时，参数 2 必须为 1 x N。";
// namedargs2cell reports this both for an input of another class and for a structure array that is
// not 1x1.
inline constexpr const char* scalar_struct = "输入必须为结构体标量。";

// celldisp.
inline constexpr const char* celldisp_cell = "celldisp() 只能用来显示元胞数组。";
inline constexpr const char* celldisp_name = "参数 2 必须为字符串或字符数组。";

// cellstr.
inline constexpr const char* char_nd = "输入不能为高维字符数组。";
inline constexpr const char* cellstr_elements = "输入元胞的所有元素都必须为字符串标量或字符数组。";

// orderfields.
inline constexpr const char* orderfields_first = "第一个参数必须为结构体。";
inline constexpr const char* orderfields_cell = "输入类型是元胞时，必须是字符向量元胞数组。";
// Comes from the same name comparison as orderfields_structs; this one is used when the order was
// given as text, the other when it came from a second structure.
inline constexpr const char* orderfields_names = "第二个输入中的文本必须与结构体的字段名称匹配。";
inline constexpr const char* orderfields_structs = "两个结构体的字段必须完全相同。";
inline constexpr const char* permutation_index = "置换向量包含无效的索引！";
inline constexpr const char* permutation_length = "置换向量的长度必须与结构体中字段的数目相同。";
// Checked after permutation_length, so by then a missing index also implies a repeated one.
inline constexpr const char* permutation_repeat = "置换向量不能包含重复的索引!";
inline constexpr const char* orderfields_second = "第二个参数必须为结构体、字符串、字符向量元胞数组或置换向量。";

// Field reading.
inline constexpr const char* getfield_target = "参数 1 必须为结构体、表或外部对象。";
inline constexpr const char* one_plugin_index = "只能指定一个外部对象索引。";
inline constexpr const char* one_table_variable = "只能指定一个表变量索引。";
inline constexpr const char* field_name_text = "字段名必须为字符串标量或字符向量。";
inline constexpr const char* field_missing = "结构体中不存在 '%s' 字段。";
inline constexpr const char* nested_not_struct = "无法对嵌套结构中非结构体进行取字段操作。";
inline constexpr const char* path_field_missing = "结构体中不存在 %s 字段，或结构体大小为 0。";
inline constexpr const char* path_step = "参数必须为字符串标量，字符数组或元胞数组。";

// Field assignment.
inline constexpr const char* dot_assign_scalar = "圆点索引赋值仅支持标量结构体，请对该结构体使用下标。";
inline constexpr const char* dot_assign_class = "不支持对该类型的变量使用圆点运算符进行索引赋值。";
// Takes the name of the field that holds the unsuitable value, not the one to be set inside it:
// for path a, b with a numeric scalar in a, the text names a.
inline constexpr const char* field_not_struct = "字段 %s 不是结构体或空矩阵。无法进行设置。";
inline constexpr const char* row_names_text = "表行名称必须为文本。";
// An empty list of row names passes without this error; column names have no such exception.
inline constexpr const char* row_names_count = "表行名称个数必须和表行数一致。";
inline constexpr const char* var_names_text = "表列名称必须为文本。";
inline constexpr const char* var_names_count = "表列名称个数必须和表变量个数一致。";
// Tested before the variable subscript is resolved, so a value with the wrong row count gets this
// text even if the subscript is bad too.
inline constexpr const char* variable_rows = "要对表变量赋值，变量行数必须与表的行数一致。";
inline constexpr const char* row_times_class = "RowTimes 属性必须为 datetime 或 duration。";
inline constexpr const char* row_times_column = "RowTimes 属性必须为 datetime 或 duration 的列向量。";
inline constexpr const char* row_times_count = "RowTimes 属性必须为时间表中的每一行提供一个时间。";

} // namespace zenvol::cellstruct_msg
