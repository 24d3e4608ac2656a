// The union kernels of sparse C: no operand is expanded; the element-mode
// join lists only stored (sparse) or nonzero (dense) elements.
#include <cstdint>
#include <vector>

#include "sets/union_kernel.hpp"

namespace zenvol::sets {

namespace {

template <class T>
void union_append(const zo_obj& operand, std::int64_t& position, std::vector<triplet<T>>& list)
{
    if (is_sparse_code(operand.type)) {
        const sparse_matrix<T>& s = operand.get<sparse_matrix<T>>();
        const long rows = s.rows();
        for (long c = 0; c < s.cols(); ++c)
            for (long k = s.jc()[c]; k < s.jce()[c]; ++k)
                list.push_back({position + c * rows + s.ir()[k], 0, s.pr()[k]});
        position += static_cast<std::int64_t>(rows) * s.cols();
    } else {
        const matrix<T>& m = operand.get<matrix<T>>();
        for (long i = 0; i < m.numel(); ++i)
            if (!is_stored_zero(m[i]))
                list.push_back({position + i, 0, m[i]});
        position += m.numel();
    }
}

} // namespace

template <int R> void union_sparse_operands(Ins& operands)
{
    constexpr int dense = class_code_v<element_t<R>>;
    for (V& op : operands)
        op = is_sparse_code(op->type) ? internal::matrix_numeric_cast<R>(op) : internal::matrix_numeric_cast<dense>(op);
}

// Sized (nA + nB)-by-1 so that zeros after the last stored element stay.
template <int R> W union_join_sparse(const Ins& operands)
{
    using T = element_t<R>;
    std::vector<triplet<T>> list;
    std::int64_t position = 0;
    union_append(*operands[0], position, list);
    union_append(*operands[1], position, list);
    return std::make_shared<zo_obj>(R, new sparse_matrix<T>(list, static_cast<long>(position), 1));
}

#define ZV_UNION_SPARSE_MEMBER(C) template void union_kernel<C>(const Ins&, Outs&, union_options&);
ZV_SPARSE_CLASSES(ZV_UNION_SPARSE_MEMBER)
#undef ZV_UNION_SPARSE_MEMBER

} // namespace zenvol::sets
