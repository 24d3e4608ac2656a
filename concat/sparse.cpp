// Sparse results: the walk (2-d operands only), then sparse_concat sizes
// every result column exactly and copies each operand's column runs in place
// (concat/sparse_concat.hpp).
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "concat/sparse_concat.hpp"
#include "frame/frame.hpp"

namespace zenvol {

W sparse_concat(int kind, long rows, long cols, const block_offsets& offsets, const Ins& operands)
{
    return frame::dispatch_sparse(
        kind, [&](auto t) { return sparse_parts::assemble<typename decltype(t)::type>(kind, rows, cols, offsets, operands); },
        [] { return W(); });
}

namespace concat {

void build_sparse(int code, const layout& l, Outs& out)
{
    W result = sparse_concat(code, l.rows, l.cols, l.offsets, l.operands);
    if (!result)
        frame::internal_error(frame::tr(concat_msg::concat_failed));
    frame::write_result(out, 0, std::move(*result));
}

void join_sparse(int code, Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    collect(in, l, vertical, flag);
    // A sparse result is two-dimensional: a kept page of a dense operand
    // would have nowhere to go.
    for (const V& v : l.operands)
        if (v->base()->ndims() > 2)
            frame::user_error(concat_msg::dims_differ);
    build_sparse(code, l, out);
}

} // namespace concat

} // namespace zenvol
