// The union kernels of sparse C: no operand is expanded; the element-mode
// join lists only stored (sparse) or nonzero (dense) elements.
#include <cstdint>
#include <vector>

#include "sets/set_operands.hpp"
#include "sets/union_kernel.hpp"

namespace zenvol::sets {

template <int R> void union_sparse_operands(Ins& operands)
{
    for (V& op : operands)
        cast_in_place_to<element_t<R>>(op);
}

// Sized (nA + nB)-by-1, so that zeros after the last stored element stay.
template <int R> W union_join_sparse(const Ins& operands)
{
    using T = element_t<R>;
    std::vector<triplet<T>> list;
    std::int64_t position = 0;
    append_operand_triplets(*operands[0], position, list);
    append_operand_triplets(*operands[1], position, list);
    return sparse_column_value(list, position);
}

#define ZV_UNION_SPARSE_MEMBER(C) template void union_kernel<C>(const Ins&, Outs&, union_options&);
ZV_SPARSE_CLASSES(ZV_UNION_SPARSE_MEMBER)
#undef ZV_UNION_SPARSE_MEMBER

} // namespace zenvol::sets
