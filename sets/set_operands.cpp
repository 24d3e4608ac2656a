// The casts and the text form of the operands of union and setxor.
#include "sets/set_operands.hpp"

#include "zenvol/numeric_cast.hpp"
#include "zenvol/text.hpp"

namespace zenvol::sets {

// Gives the set builtins operands of one class by swapping the caller's pointer for a converted
// value. The numeric wrappers each fix one dense and sparse pair for the template, while text
// takes a separate route to string arrays. If a conversion throws, the assignment is never reached
// and the operand keeps its old value.
template <int D, int S> void cast_in_place(V& operand)
{
    // The operand's own storage picks the target: under cast_in_place_double a sparse logical
    // becomes sparse double, a dense single becomes double.
    W converted = is_sparse_code(operand->type) ? internal::matrix_numeric_cast<S>(operand)
                                                : internal::matrix_numeric_cast<D>(operand);
    operand = std::move(converted);
}

// The template's body is only in this source file, so a class pair used elsewhere needs its
// instantiation here or the program won't link.
template void cast_in_place<tc_double, tc_sparse_double>(V&);
template void cast_in_place<tc_single, tc_sparse_single>(V&);
template void cast_in_place<tc_complex_double, tc_sparse_complex_double>(V&);
template void cast_in_place<tc_complex_single, tc_sparse_complex_single>(V&);
template void cast_in_place<tc_logical, tc_sparse_logical>(V&);

void cast_in_place_double(V& operand) { cast_in_place<tc_double, tc_sparse_double>(operand); }
void cast_in_place_single(V& operand) { cast_in_place<tc_single, tc_sparse_single>(operand); }
void cast_in_place_complex(V& operand) { cast_in_place<tc_complex_double, tc_sparse_complex_double>(operand); }
void cast_in_place_complex_single(V& operand)
{
    cast_in_place<tc_complex_single, tc_sparse_complex_single>(operand);
}
void cast_in_place_logical(V& operand) { cast_in_place<tc_logical, tc_sparse_logical>(operand); }

void text_to_string_mat_in_place(V& operand)
{
    if (operand->type == tc_cell)
        operand = internal::cell_as_string_mat(operand);
    else if (operand->type == tc_char)
        operand = internal::char_as_string_mat(operand);
}

} // namespace zenvol::sets
