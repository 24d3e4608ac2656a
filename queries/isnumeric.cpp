/*
 * Answers from the type code alone by handing answer_predicate a lambda around is_numeric_storage,
 * so the operand's elements play no part in the result.
 */
#include "frame/predicate.hpp"
#include "frame/classes.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isnumeric, R"(
isnumeric 判断输入是否为数值数组
    isnumeric(A) 当 A 为数值数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        整数与浮点数组是数值数组；逻辑、字符、字符串、元胞与结构体数组不是。
    示例：
        isnumeric(pi)      % 返回 1
        isnumeric(true)    % 返回 0
)");

void builtin_isnumeric(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return frame::is_numeric_storage(a.type); });
}

} // namespace
} // namespace zenvol
