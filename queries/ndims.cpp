/*
 * Returns the number of dimensions as a double, read from the payload. A function handle has no
 * dimensions to ask for and gets 2, as a 1-by-1 value; plugin values and classes without a shape
 * raise an error.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(ndims, R"(
ndims 数组维度数目
    N = ndims(A) 返回数组 A 的维数，总是大于或等于 2。
)");

void builtin_ndims(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    double n = 0;
    switch (queries::shape_group_of(a.type)) {
    case queries::shape_group::function_handle: n = 2; break;
    case queries::shape_group::dense:
    case queries::shape_group::payload:
    case queries::shape_group::dims: n = static_cast<double>(a.base()->ndims()); break;
    default: frame::user_error("不支持的数据类型 '%s'。", type_str(a.type));
    }
    frame::write_result(out, 0, zo_obj(n));
}

} // namespace
} // namespace zenvol
