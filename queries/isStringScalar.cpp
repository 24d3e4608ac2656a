/*
 * Answers true for a string array of exactly one element; the type is tested first, so the payload
 * of other classes is not looked at.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isStringScalar, R"(
isStringScalar 确定输入是否为包含一个元素的字符串数组。
    tf = isStringScalar(A) 当 A 为只有一个元素的字符串数组时返回逻辑值 1 (true)，
        否则返回 0 (false)。
    示例：
        isStringScalar("abc")          % 返回 1
        isStringScalar(["a" "b"])      % 返回 0
)");

void builtin_isStringScalar(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_string && a.base()->is_scalar(); });
}

} // namespace
} // namespace zenvol
