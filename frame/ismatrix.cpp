/*
 * Answers whether a value has exactly two dimensions, choosing by the shape group of its type
 * code.
 */
#include "frame/frame.hpp"
#include "frame/shape_groups.hpp"

namespace zenvol {
namespace {

void builtin_ismatrix(Ins& in, Outs& out);

const frame::help_text help_ismatrix{R"(
ismatrix 判断给定变量是否为矩阵。
    TF = ismatrix(A) 当 A 为二维数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        稀疏矩阵与字符数组同样适用。
)"};

ZV_BUILTIN(ismatrix);
ZV_HELP(ismatrix, help_ismatrix);

void builtin_ismatrix(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool two_d = false;
    switch (frame::shape_group_of(a.type)) {
    // A function handle answers true without a look at its dimensions.
    case frame::shape_group::function_handle: two_d = true; break;
    case frame::shape_group::dense:
    case frame::shape_group::payload:
    case frame::shape_group::dims: two_d = a.base()->ndims() == 2; break;
    // These groups answer false rather than raise an error, so the switch has no default.
    case frame::shape_group::plugin:
    case frame::shape_group::none: two_d = false; break;
    }
    frame::write_result(out, 0, zo_obj(two_d));
}

} // namespace
} // namespace zenvol
