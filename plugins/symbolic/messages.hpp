#pragma once
// Every text the plug-in raises, each in one place. They are fixed UTF-8
// texts handed whole to zqErrMsgTxt: no catalogue, no formatting.

namespace symbolic::messages {

// The doubled character is part of the text users know.
inline constexpr const char* import_failed = "导入 sympy 模块失败，请手动安安装：pipcmd('install sympy').";
inline constexpr const char* numbers_matrix_failed = "创建符号矩阵失败。";
inline constexpr const char* size_form = "符号矩阵大小请输入[rows cols]。";
inline constexpr const char* size_at_least_one = "行列数必须是大于等于1的整数。";
inline constexpr const char* name_unusable = "sym名字解析失败。换一个命名试试？";
inline constexpr const char* matrix_failed = "创建矩阵失败。";
inline constexpr const char* pprint_count = "输入参数数量不正确。请输入一个 SymPy 对象。";
inline constexpr const char* pprint_object = "请输入一个 SymPy 对象。";
inline constexpr const char* function_form = "请输入正确的符号函数名称：${funcname}(var1, var2, ...)。";

} // namespace symbolic::messages
