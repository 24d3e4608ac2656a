/*
 * Compares the type code with tc_struct, so the array's size and its fields have no influence on
 * the answer.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isstruct, R"(
isstruct 判断变量是否为结构体。
    isstruct(S) 当 S 为结构体数组时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_isstruct(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_struct; });
}

} // namespace
} // namespace zenvol
