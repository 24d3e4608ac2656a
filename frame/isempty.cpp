/*
 * Answers whether a value is empty, choosing the test by the shape group of its type code.
 */
#include "frame/frame.hpp"
#include "frame/messages.hpp"
#include "frame/shape_groups.hpp"

namespace zenvol {
namespace {

void builtin_isempty(Ins& in, Outs& out);

const frame::help_text help_isempty{R"(
isempty 判断矩阵或数组是否为空。
    TF = isempty(A) 当 A 为空数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        空数组至少有一个维度的大小为 0。
)"};

ZV_BUILTIN(isempty);
ZV_HELP(isempty, help_isempty);

void builtin_isempty(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool empty = false;
    switch (frame::shape_group_of(a.type)) {
    // A function handle counts as one thing, so it is never empty and base() is not consulted.
    case frame::shape_group::function_handle: empty = false; break;
    case frame::shape_group::dense:
    case frame::shape_group::payload: empty = a.base()->is_empty(); break;
    case frame::shape_group::dims: empty = frame::has_zero_extent(a.base()->dims()); break;
    // Groups without a case here, plugin and none, raise a user error instead of answering false.
    default: frame::user_error(frame::msg::unsupported_input);
    }
    frame::write_result(out, 0, zo_obj(empty));
}

} // namespace
} // namespace zenvol
