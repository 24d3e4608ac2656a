/*
 * Answers whether a value has exactly two dimensions, chosen by shape group; a size of zero or one
 * in either dimension does not matter.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(ismatrix, R"(
ismatrix 判断给定变量是否为矩阵。
    TF = ismatrix(A) 当 A 为二维数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        稀疏矩阵与字符数组同样适用。
)");

void builtin_ismatrix(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool two_d = false;
    switch (queries::shape_group_of(a.type)) {
    // A function handle counts as two-dimensional without its payload being asked.
    case queries::shape_group::function_handle: two_d = true; break;
    case queries::shape_group::dense:
    case queries::shape_group::payload:
    case queries::shape_group::dims: two_d = a.base()->ndims() == 2; break;
    case queries::shape_group::plugin:
    case queries::shape_group::none: two_d = false; break;
    }
    frame::write_result(out, 0, zo_obj(two_d));
}

} // namespace
} // namespace zenvol
