/*
 * Three builtins answer true or false about one value. Each hands the shared predicate helper a
 * test on the type tag, which two of them follow with a flag of the categorical payload.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(iscategorical, R"(
iscategorical 确定输入是否为分类数组。
    tf = iscategorical(A) 当 A 为分类数组时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

ZV_REGISTER(isordinal, R"(
isordinal 确定输入是否为有序分类数组。
    tf = isordinal(A) 当 A 为有序分类数组时返回逻辑值 1 (true)，否则返回 0 (false)；
        其他类的输入总是返回 0。
)");

ZV_REGISTER(isprotected, R"(
isprotected 确定分类数组的类别是否受保护。
    tf = isprotected(A) 当 A 为类别受保护的分类数组时返回逻辑值 1 (true)，否则返回
        0 (false)；其他类的输入总是返回 0。
)");

void builtin_iscategorical(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_categorical; });
}

void builtin_isordinal(Ins& in, Outs& out)
{
    // The type test must stay first: && then skips the payload access for other classes, so a
    // double answers false without being read as a categorical.
    frame::answer_predicate(
        in, out, [](const zo_obj& a) { return a.type == tc_categorical && a.get<categorical>().is_ordinal(); });
}

void builtin_isprotected(Ins& in, Outs& out)
{
    frame::answer_predicate(
        in, out, [](const zo_obj& a) { return a.type == tc_categorical && a.get<categorical>().is_protected(); });
}

} // namespace
} // namespace zenvol
