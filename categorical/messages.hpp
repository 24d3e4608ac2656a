/*
 * Collects the error texts shared by the functions that build, query and edit categorical arrays.
 * The constants serve as catalogue ids as well as texts, so a change of wording changes the lookup
 * key. Several differ in little more than wording, and callers choose between them by name;
 * merging two of them would alter what a user sees.
 */
#pragma once
// Message ids of the categorical builtins.

namespace zenvol::categorical_msg {

// categorical
inline constexpr const char* from_char =
    "不支持从字符数组进行转换。请使用 cellstr 将字符数组转换为字符向量元胞数组，以转换为分类数组。";
inline constexpr const char* from_table =
    "不支持从表进行转换。请使用圆点将数据从一个或多个表变量提取到数组中，转换为分类数组。";
inline constexpr const char* from_object = "不支持从 class 转换分类数组。";
inline constexpr const char* from_struct = "不支持从 struct 转换分类数组。";
inline constexpr const char* unsupported_data = "categorical 函数暂不支持使用该类型创建分类数组。";
inline constexpr const char* ordinal_unprotected = "必须对有序数组进行保护。";
inline constexpr const char* ordinal_valueset = "如果 VALUESET 是一个有序分类数组，则 VALUESET 必须与 DATA 具有相同的类别集。";
inline constexpr const char* categorynames_class = "CATEGORYNAMES 必须为包含非空类别名称的字符串数组或字符向量元胞数组。";
// Names pair with values by position, so differing lengths leave some without a partner.
inline constexpr const char* categorynames_length = "CATEGORYNAMES 和 VALUESET 的长度必须相同。";
inline constexpr const char* to_logical_class = "无法将 %s 类型转换为逻辑值。";
inline constexpr const char* to_logical_nan = "NaN 值无法转换为逻辑值。";
// Values that differ as numbers can coincide as logicals: 2 and 3 both become true.
inline constexpr const char* to_logical_repeats = "VALUESET 在转换为逻辑值时包含重复的值。";
// Concerns repeated missing values; repeats of ordinary values have their own message,
// valueset_repeats.
inline constexpr const char* valueset_missing = "VALUESET 包含多个缺失的值。";
inline constexpr const char* valueset_class = "VALUESET 的类必须与 DATA 的类相同。";
inline constexpr const char* valueset_repeats = "VALUESET 包含重复的值。";
inline constexpr const char* no_default_names =
    "无法创建默认的类别名称。请使用 CATEGORYNAMES 输入参数指定类别名称。";
inline constexpr const char* reserved_text_name = "无法创建与文本 '%s' 相同的类别名称。";
inline constexpr const char* cell_not_char_rows = "元胞数组输入必须为字符向量元胞数组。";

// category-name rules
inline constexpr const char* name_empty = "%s 包含空字符向量或长度为零的字符串。";
inline constexpr const char* name_undefined = "%s 包含无效名称 \"<undefined>\"。";
inline constexpr const char* name_missing = "%s 包含无效名称 \"<missing>\"。";
inline constexpr const char* name_repeats = "%s 包含重复的值。";

// queries and counts
inline constexpr const char* iscategory_args = "函数 'iscategory' 的输入或输出的数目或类型不正确。";
// Raised by iscategory on the class of the second argument, before any name is read from it.
inline constexpr const char* iscategory_names =
    "CATEGORIES 必须是字符串数组、字符向量、包含非空白类别名称的字符向量元胞数组或字符串标量。";
inline constexpr const char* isundefined_args = "函数 'isundefined' 的输入或输出的数目或类型不正确。";
inline constexpr const char* categories_arg = "输入必须是分类数组。";
inline constexpr const char* first_arg_categorical = "第一个参数必须是分类数组。";
inline constexpr const char* bad_dim = "维度参数必须是处于索引范围内的正整数标量。";

// editors
inline constexpr const char* first_input_categorical = "第一个输入参数必须为分类数组。";
// Used by mergecats and removecats for their first argument.
inline constexpr const char* first_argument_categorical = "第一个参数必须为分类数组。";
inline constexpr const char* wrong_input_count = "输入参数个数错误。";
inline constexpr const char* ordinal_needs_position = "有序分类数组必须指定排序参数。";
// Raised as it stands, without a catalogue lookup.
inline constexpr const char* new_name_empty = "新类别包含空的字符向量或长度为零的字符串。";
inline constexpr const char* catname_class = "类别名称必须为字符串标量或字符向量。";
inline constexpr const char* catname_unknown = "分类名称 '%s' 不存在。";
// Raised when the output is a void placeholder, that is, when the result of the call is not
// assigned.
inline constexpr const char* mergecats_void =
    "使用 mergecats 而不赋给工作区变量不会修改数组的属性。使用 C = MERGECATS(C,OLD,NEW)。";
// Replaces whatever exception the conversion of the names threw, in both mergecats and removecats.
inline constexpr const char* oldcats_class =
    "oldcats 必须是字符串数组、字符向量、包含非空白类别名称的字符向量元胞数组或字符串标量。";
// Raised by mergecats for a name with no visible character, ahead of the category lookup.
inline constexpr const char* oldcategories_blank = "oldcategories 包含空字符向量或长度为零的字符串。";
// Applies to ordinal arrays, where merging across a category left in between would break the
// order.
inline constexpr const char* merge_not_adjacent = "无法合并非连续类别(当这些类别为有序类别时)。";
// Serves two cases in mergecats: an argument of the wrong class or shape, and a name that is empty
// once trimmed.
inline constexpr const char* newcat_class = "newcat 必须为包含非空新类别名称的字符串或字符向量。";
inline constexpr const char* newcat_undefined = "newcat 不能为 '<undefined>'。";
// The numbered placeholders let a translation swap the two names. The first is the existing
// category, the second the name wanted for it.
inline constexpr const char* rename_taken = "无法将类别 '%1$s' 重命名为 '%2$s'，因为已存在该类别名称。";
inline constexpr const char* removecats_void =
    "使用 removecats 而不赋给工作区变量不会修改数组的属性。使用 C = REMOVECATS(C,OLD)。";
inline constexpr const char* renamecats_void2 =
    "使用 renamecats 而不赋给工作区变量不会修改数组的属性。使用 C = RENAMECATS(C,NEWNAMES)。";
inline constexpr const char* renamecats_void3 =
    "使用 renamecats 而不赋给工作区变量不会修改数组的属性。使用 C = RENAMECATS(C,OLDNAMES,NEWNAMES)。";
inline constexpr const char* oldnames_class = "oldnames 必须为包含非空类别名称的字符串数组或字符向量元胞数组。";
inline constexpr const char* newnames_count = "对于 A 中的每个类别，NEWNAMES 必须包含一个名称。";
inline constexpr const char* newnames_class =
    "newnames 必须是字符串数组、字符向量、包含非空白类别名称的字符向量元胞数组或字符串标量。";
inline constexpr const char* names_length = "对于 oldnames 中的每个类别，newnames 必须包含一个名称";
inline constexpr const char* oldnames_subset = "oldnames 必须为现有类别的子集。";
inline constexpr const char* reordercats_void2 =
    "使用 reordercats 而不赋给工作区变量不会修改数组的属性。使用 C = reordercats(C,neworder)。";
inline constexpr const char* reordercats_void1 =
    "使用 reordercats 而不赋给工作区变量不会修改数组的属性。使用 C = reordercats(C)。";
// A permutation names every existing category once, with none added or left out.
inline constexpr const char* not_permutation = "NEWORDER 必须为现有类别的置换形式。";

} // namespace zenvol::categorical_msg
