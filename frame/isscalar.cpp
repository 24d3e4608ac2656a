/*
 * Answers whether a value is a single element, choosing the test by the shape group of its type
 * code.
 */
#include "frame/frame.hpp"
#include "frame/shape_groups.hpp"

namespace zenvol {
namespace {

void builtin_isscalar(Ins& in, Outs& out);

const frame::help_text help_isscalar{R"(
isscalar 判断输入是否为标量
    isscalar(A) 当 A 为 1×1 数组时返回逻辑值 1 (true)，否则返回 0 (false)。
)"};

ZV_BUILTIN(isscalar);
ZV_HELP(isscalar, help_isscalar);

void builtin_isscalar(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    bool scalar = false;
    switch (frame::shape_group_of(a.type)) {
    case frame::shape_group::function_handle:
    // Function handles and plug-in values count as one element, so neither is asked for its
    // dimensions.
    case frame::shape_group::plugin: scalar = true; break;
    case frame::shape_group::dense:
    case frame::shape_group::payload: scalar = a.base()->is_scalar(); break;
    case frame::shape_group::dims: scalar = frame::all_extents_one(a.base()->dims()); break;
    // Types in no shape group answer false without an error.
    case frame::shape_group::none: scalar = false; break;
    }
    frame::write_result(out, 0, zo_obj(scalar));
}

} // namespace
} // namespace zenvol
