/*
 * Answers whether a value has an integer type.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

void builtin_isinteger(Ins& in, Outs& out);

const frame::help_text help_isinteger{R"(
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
)"};

ZV_BUILTIN(isinteger);
ZV_HELP(isinteger, help_isinteger);

void builtin_isinteger(Ins& in, Outs& out)
{
    // Only the type code is tested, never the values, so whole numbers stored as double, such as
    // [1 2 3], give false.
    frame::answer_predicate(in, out, [](const zo_obj& a) { return is_integer_code(a.type); });
}

} // namespace
} // namespace zenvol
