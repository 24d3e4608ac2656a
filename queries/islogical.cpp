/*
 * Answers from the type code alone; dense and sparse logical have separate codes, so both are
 * compared.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(islogical, R"(
islogical 判断是否为逻辑类型数据。
    islogical(A) 当 A 为逻辑数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        逻辑数据以布尔值存储，可以是稠密或稀疏。
)");

void builtin_islogical(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return a.type == tc_logical || a.type == tc_sparse_logical; });
}

} // namespace
} // namespace zenvol
