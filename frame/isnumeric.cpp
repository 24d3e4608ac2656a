/*
 * Answers whether a value is numeric from its type code.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

void builtin_isnumeric(Ins& in, Outs& out);

const frame::help_text help_isnumeric{R"(
isnumeric 判断输入是否为数值数组
    isnumeric(A) 当 A 为数值数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        整数与浮点数组是数值数组；逻辑、字符、字符串、元胞与结构体数组不是。
    示例：
        isnumeric(pi)      % 返回 1
        isnumeric(true)    % 返回 0
)"};

ZV_BUILTIN(isnumeric);
ZV_HELP(isnumeric, help_isnumeric);

void builtin_isnumeric(Ins& in, Outs& out)
{
    // Both tests are ranges and rely on the numbering of the codes: a new code placed inside
    // either range becomes numeric here.
    frame::answer_predicate(in, out, [](const zo_obj& a) { return (a.type >= tc_int8 && a.type <= tc_complex_single) || (a.type >= tc_sparse_double && a.type <= tc_sparse_complex_single); });
}

} // namespace
} // namespace zenvol
