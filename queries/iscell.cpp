/*
 * Answers from the type code alone, so an empty cell array also counts as a cell.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(iscell, R"(
iscell 判断变量是否为元胞数组。
    iscell(x) 当 x 为元胞数组时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_iscell(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_cell; });
}

} // namespace
} // namespace zenvol
