/*
 * Picks the emptiness test by shape group: a function handle is never empty, two groups ask the
 * payload, and one looks for a zero among its dimensions.
 */
#include "frame/frame.hpp"
#include "frame/messages.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isempty, R"(
isempty 判断矩阵或数组是否为空。
    TF = isempty(A) 当 A 为空数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        空数组至少有一个维度的大小为 0。
)");

void builtin_isempty(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool empty = false;
    switch (queries::shape_group_of(a.type)) {
    case queries::shape_group::function_handle: empty = false; break;
    case queries::shape_group::dense:
    case queries::shape_group::payload: empty = a.base()->is_empty(); break;
    case queries::shape_group::dims: empty = queries::has_zero_extent(a.base()->dims()); break;
    // Reached by the plugin and none groups, which raise an error here, whereas ismatrix answers
    // false for them.
    default: frame::user_error(frame::msg::unsupported_input);
    }
    frame::write_result(out, 0, zo_obj(empty));
}

} // namespace
} // namespace zenvol
