/*
 * Reports sparse storage from the type code through answer_predicate, so a sparse matrix without
 * stored entries still counts.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(issparse, R"(
issparse 判断变量是否为稀疏矩阵。
    issparse(S) 当 S 为稀疏矩阵时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_issparse(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return is_sparse_code(a.type); });
}

} // namespace
} // namespace zenvol
