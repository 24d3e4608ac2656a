// The union kernel of text: string arrays, and cells of char rows computed
// as string arrays.
#include "sets/union_kernel.hpp"
#include "text/text.hpp"
#include "zenvol/text.hpp"

namespace zenvol::sets {

namespace {

// A number or truth value written as text, by the rule concatenation with a
// string array uses; a sparse one is written from its full form.
V union_as_text(const V& value)
{
    V full = value;
    if (frame::is_sparse_class(value->type))
        full = internal::matrix_numeric_cast(value, frame::element_class_code(value->type) == tc_logical
                                                        ? tc_logical
                                                        : value->type - tc_sparse_double + tc_double);
    Ins args{full};
    Outs slot = frame::fresh_slots(1);
    builtin_string(args, slot);
    return slot[0];
}

} // namespace

void union_text_operands(Ins& operands)
{
    for (V& op : operands) {
        if (op->type == tc_cell)
            op = internal::cell_as_string_mat(op);
        else if (op->type == tc_char)
            op = internal::char_as_string_mat(op);
        else if (op->type != tc_string)
            op = union_as_text(op);
    }
}

template void union_kernel<tc_string>(const Ins&, Outs&, union_options&);

} // namespace zenvol::sets
