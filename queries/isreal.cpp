/*
 * Decides by storage class, not by values: the two duration classes are accepted here by name, in
 * addition to what is_real_storage admits.
 */
#include "frame/predicate.hpp"
#include "frame/classes.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isreal, R"(
isreal 确定数组是否使用复数存储。
    tf = isreal(A) 当 A 没有虚部时返回逻辑值 1 (true)，否则返回 0 (false)。
        虚部为零的复数值仍以复数存储，因此返回 0 (false)。
    示例：
        isreal('abc')      % 返回 1
)");

void builtin_isreal(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return frame::is_real_storage(a.type) || a.type == tc_duration || a.type == tc_calendar_duration; });
}

} // namespace
} // namespace zenvol
