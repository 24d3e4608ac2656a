// The union kernel of text: string arrays, and cells of char rows computed
// as string arrays.
#include "frame/dispatch.hpp"
#include "sets/set_operands.hpp"
#include "sets/union_kernel.hpp"
#include "text/text.hpp"

namespace zenvol::sets {

namespace {

// A number or truth value written as text, by the rule concatenation with a
// string array uses; a sparse one is written from its full form.
V union_as_text(const V& value)
{
    const V full = frame::dispatch_sparse(
        value->type,
        [&](auto t) -> V { return internal::matrix_numeric_cast<class_code_v<typename decltype(t)::type>>(value); },
        [&]() -> V { return value; });
    Ins args{full};
    Outs slot = frame::fresh_slots(1);
    builtin_string(args, slot);
    return slot[0];
}

} // namespace

void union_text_operands(Ins& operands)
{
    for (V& op : operands) {
        text_to_string_mat_in_place(op);
        if (op->type != tc_string)
            op = union_as_text(op);
    }
}

template void union_kernel<tc_string>(const Ins&, Outs&, union_options&);

} // namespace zenvol::sets
