/*
 * Answers from the type code alone whether a value is a char array, whatever its shape.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(ischar, R"(
ischar 判断输入是否为字符数组。
    TF = ischar(A) 当 A 为字符数组时返回逻辑值 1 (true)，否则返回 0 (false)。
    示例：
        ischar('abc')      % 返回 1
)");
// Both names run builtin_ischar, so a change there changes isstr as well.
const frame::registration isstr_registration{"isstr", &builtin_ischar, R"(
isstr （不推荐）判断输入是否为字符数组。
    TF = isstr(A) 与 ischar 相同；不推荐使用，请改用 ischar。
    示例：
        ischar('abc')      % 返回 1
)"};

void builtin_ischar(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_char; });
}

} // namespace
} // namespace zenvol
