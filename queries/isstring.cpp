/*
 * Compares the type code with tc_string, so a char array gives false whatever text it holds, and
 * shape does not matter.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isstring, R"(
isstring 判断输入是否为字符串。
    TF = isstring(A) 当 A 为字符串数组时返回逻辑值 1 (true)，否则返回 0 (false)。
    示例：
        isstring("abc")    % 返回 1
)");

void builtin_isstring(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_string; });
}

} // namespace
} // namespace zenvol
