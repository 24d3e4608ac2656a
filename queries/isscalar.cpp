/*
 * Answers whether a value is 1-by-1, with shape_group_of choosing where the shape comes from.
 * Function handles and plugin values count as scalar without a look at their payload.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isscalar, R"(
isscalar 判断输入是否为标量
    isscalar(A) 当 A 为 1×1 数组时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_isscalar(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool scalar = false;
    switch (queries::shape_group_of(a.type)) {
    case queries::shape_group::function_handle:
    case queries::shape_group::plugin: scalar = true; break;
    case queries::shape_group::dense:
    case queries::shape_group::payload: scalar = a.base()->is_scalar(); break;
    // These classes are judged from the dimension vector, where a single extent other than 1 gives
    // false.
    case queries::shape_group::dims: scalar = queries::all_extents_one(a.base()->dims()); break;
    case queries::shape_group::none: scalar = false; break;
    }
    frame::write_result(out, 0, zo_obj(scalar));
}

} // namespace
} // namespace zenvol
