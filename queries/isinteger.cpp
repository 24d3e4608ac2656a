/*
 * Answers from the class and not from the values: the double 3 is not an integer here, although it
 * is whole. isa uses the same test for 'integer'.
 */
#include "frame/predicate.hpp"
#include "frame/classes.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isinteger, R"(
isinteger 判断是否为整数类型数据。
    B = isinteger(A) 当 A 为整数类型数组时返回逻辑值 1 (true)，否则返回 0 (false)。
    示例：
        isinteger([1 2 3])
        ans =
          1x1 logical
           0
        isinteger(int32([1 2 3]))
        ans =
          1x1 logical
           1
)");

void builtin_isinteger(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return frame::is_integer_class(a.type); });
}

} // namespace
} // namespace zenvol
