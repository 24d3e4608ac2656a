/*
 * Answers whether a value's type is stored without an imaginary part.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

void builtin_isreal(Ins& in, Outs& out);

const frame::help_text help_isreal{R"(
isreal 确定数组是否使用复数存储。
    tf = isreal(A) 当 A 没有虚部时返回逻辑值 1 (true)，否则返回 0 (false)。
        虚部为零的复数值仍以复数存储，因此返回 0 (false)。
    示例：
        isreal('abc')      % 返回 1
)"};

ZV_BUILTIN(isreal);
ZV_HELP(isreal, help_isreal);

void builtin_isreal(Ins& in, Outs& out)
{
    // Codes outside the tc_int8 to tc_single range must be listed one by one; a type that is not
    // named here answers false.
    frame::answer_predicate(in, out, [](const zo_obj& a) { return (a.type >= tc_int8 && a.type <= tc_single) || a.type == tc_char || a.type == tc_logical || a.type == tc_sparse_double || a.type == tc_sparse_single || a.type == tc_sparse_logical || a.type == tc_duration || a.type == tc_calendar_duration; });
}

} // namespace
} // namespace zenvol
