/*
 * Counts elements as the product of the extents, so a 3-by-4 sparse matrix gives 12 however few
 * entries it stores. One zero extent makes the result 0.
 */
#include "frame/frame.hpp"
#include "frame/messages.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(numel, R"(
numel 数组元素的数目。
    n = numel(A) 返回数组 A 中的元素数目，等同于 prod(size(A))。
)");

void builtin_numel(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    double n = 0;
    switch (queries::shape_group_of(a.type)) {
    case queries::shape_group::function_handle: n = 1; break;
    case queries::shape_group::payload:
        // The payload group is wider than what is supported here: just strings and sparse matrices
        // go on to the product, the rest are refused.
        if (a.type != tc_string && !is_sparse_code(a.type))
            frame::user_error(frame::msg::unsupported_input);
        [[fallthrough]];
    case queries::shape_group::dense:
    case queries::shape_group::dims: {
        long p = 1;
        for (long x : a.base()->dims())
            p *= x;
        n = static_cast<double>(p);
        break;
    }
    default: frame::user_error(frame::msg::unsupported_input);
    }
    frame::write_result(out, 0, zo_obj(n));
}

} // namespace
} // namespace zenvol
