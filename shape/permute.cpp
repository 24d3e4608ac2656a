/*
 * Reorders array dimensions for permute and ipermute, which are one template told apart by a flag.
 * The order argument is turned into a checked 0-based permutation, then permute_dispatch splits by
 * storage. Classes with element tables go through a copy plan, while sparse ones are either shared
 * or transposed. Checking happens only in read_dimension_order, so other callers of
 * permute_dispatch must bring a valid order.
 */
#include <algorithm>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/messages.hpp"
#include "shape/permute.hpp"
#include "shape/permute_engine.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

template <bool Inverse> void builtin_permute_family(Ins& in, Outs& out);
std::vector<long> read_dimension_order(const Ins& in);
void permute_typed(const zo_obj& a, const std::vector<long>& order, bool inverse, zo_obj& result);
template <class T> void permute_sparse(const zo_obj& a, zo_obj& result, const std::vector<long>& order);

} // namespace

const frame::registration zv_registration_permute{"permute", &builtin_permute_family<false>,
    "\npermute 置换数组维度。\n\n    B = permute(A,dimorder) 按照向量 dimorder 指定的顺序重新排列数组的维度。\n"
    "    例如，permute(A,[2 1]) 交换矩阵 A 的行和列维度。通常，输出数组的第 i 个维度是输入数组的维度 dimorder(i)。\n"};
const frame::registration zv_registration_ipermute{"ipermute", &builtin_permute_family<true>,
    "\nipermute 逆置换数组维度。\n\n    A = ipermute(B,dimorder) 按照向量 dimorder 指定的顺序重新排列数组 B 的维度，使得 B = "
    "permute(A,dimorder)。\n    即输入数组的第 i 个维度变为输出数组的维度 dimorder(i)。\n"};
ZV_REGISTER(shiftdim,
    "\nshiftdim 移动数组维度。\n\n    B = shiftdim(A,n) 将数组 A 的维度移动 n 个位置。\n"
    "    当 n 为正整数时，shiftdim 向左移动维度；当 n 为负整数时，向右移动维度。\n"
    "    例如，如果 A 是 2×3×4 数组，则 shiftdim(A,2) 返回 4×2×3 数组。\n\n"
    "    B = shiftdim(A) 返回数组，其元素与 A 相同，但删除了长度为 1 的头部维度。\n\n"
    "    [B,m] = shiftdim(___) 还返回删除的长度为 1 的维度的数量。\n");

void permute_dispatch(const Ins& in, Outs& out, const std::vector<long>& order, bool inverse)
{
    const zo_obj& a = *in[0];
    if (shape::has_element_table(a.type))
        return permute_typed(a, order, inverse, *out[0]);
    // The sparse path needs no inverse flag: keeping or swapping two dimensions is its own
    // inverse.
    frame::dispatch_sparse(
        a.type, [&](auto t) { permute_sparse<typename decltype(t)::type>(a, *out[0], order); },
        [] { frame::user_error(shape_msg::unsupported_class); });
}

namespace {

template <bool Inverse> void builtin_permute_family(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    std::vector<long> order = read_dimension_order(in);
    permute_dispatch(in, out, order, Inverse);
}

std::vector<long> read_dimension_order(const Ins& in)
{
    const long ndims = internal::getDim(in[0]);
    std::vector<long> order;
    try {
        order = internal::as_index_vector(in[1], 0);
    } catch (...) {
        frame::user_error(shape_msg::order_invalid);
    }
    // Negative entries must be gone before the values index the seen table below.
    if (std::any_of(order.begin(), order.end(), [](long k) { return k < 0; }))
        frame::user_error(shape_msg::order_invalid);
    const long n = static_cast<long>(order.size());
    if (n < ndims)
        frame::user_error(shape_msg::order_too_short);
    // With no negatives and no duplicates, a largest entry of n - 1 makes the order a permutation.
    // [1 3] becomes 0, 2 and fails here, since 3 is not 2; [1 1 3] passes and is caught as a
    // duplicate.
    if (*std::max_element(order.begin(), order.end()) + 1 != n)
        frame::user_error(shape_msg::order_invalid);
    std::vector<long> seen(static_cast<std::size_t>(n), 0);
    for (long k : order)
        if (++seen[static_cast<std::size_t>(k)] != 1)
            frame::user_error(shape_msg::order_duplicate);
    return order;
}

void permute_typed(const zo_obj& a, const std::vector<long>& order, bool inverse, zo_obj& result)
{
    const std::size_t n = order.size();
    std::vector<long> effective = order;
    // Inverts the permutation: order {2, 0, 1} gives effective {1, 2, 0}. It reads order and
    // writes the copy, as doing both in one vector would overwrite entries still to be read.
    if (inverse)
        for (std::size_t i = 0; i < n; ++i)
            effective[static_cast<std::size_t>(order[i])] = static_cast<long>(i);
    dim_vec source = internal::getDimVec(a);
    // An order longer than the dimension vector addresses trailing dimensions of size 1.
    source.resize(n, 1);
    dim_vec dims(n);
    for (std::size_t i = 0; i < n; ++i)
        dims[i] = source[static_cast<std::size_t>(effective[i])];
    shape::permute_plan plan = shape::make_permute_plan(source, effective);
    // The result is built aside and moved in last, so a stays readable even if result is the same
    // object.
    zo_obj r = shape::make_like(a, dims);
    shape::permute_elements(plan, a, r);
    result = std::move(r);
}

// Sparse payloads are two-dimensional: the order either keeps rows and
// columns (the payload is shared) or swaps them.
template <class T> void permute_sparse(const zo_obj& a, zo_obj& result, const std::vector<long>& order)
{
    // Later positions may not name rows or columns, which leaves 0 and 1 for the first two. {1, 0,
    // 2} transposes, while {0, 2, 1} is refused.
    for (std::size_t i = 2; i < order.size(); ++i)
        if (order[i] <= 1)
            frame::user_error(shape_msg::sparse_nd);
    if (order[0] < order[1])
        result = a;
    else
        result = zo_obj(a.type, std::make_shared<sparse_matrix<T>>(a.get<sparse_matrix<T>>().transpose()));
}

} // namespace
} // namespace zenvol
