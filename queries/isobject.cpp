/*
 * Tests the type code for the two object classes, handle objects and value objects, and lets
 * answer_predicate deliver the answer.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isobject, R"(
isobject 确定输入是否为泽沃诺思对象
    isobject(A) 当 A 为语言中某个类的对象时返回逻辑值 1 (true)，否则返回 0 (false)。
        数值、逻辑、字符、元胞、结构体与函数句柄返回 0 (false)。
)");

void builtin_isobject(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_handle || a.type == tc_object; });
}

} // namespace
} // namespace zenvol
