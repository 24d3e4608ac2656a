/*
 * Expands a sparse input into a dense array of the same element type and passes any other value on
 * as it is.
 */
#include "convert/convert.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(full, R"(
full 将矩阵转化为稠密矩阵。
    F = full(S) 当 S 为稀疏矩阵时，返回与 S 数值类型相同、元素值相同的稠密矩阵，
    未存储的位置为 0（逻辑矩阵为 false）。
    S 为其他任何类型的值时，返回 S 本身。
    示例：
        S = sparse([1 2], [1 3], [4 5]);
        F = full(S)
)");

namespace {

template <class T> void full_from_sparse(const zo_obj& x, zo_obj& result);

} // namespace

void builtin_full(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    // The second callable is the fallback for classes that are not sparse.
    frame::dispatch_sparse(
        x.type, [&](auto t) { full_from_sparse<typename decltype(t)::type>(x, *out[0]); },
        [&] { frame::write_result(out, 0, x); });
}

namespace {

// The dense class keeps the element type: sparse logical gives logical.
template <class T> void full_from_sparse(const zo_obj& x, zo_obj& result)
{
    // The dense value is complete before the assignment; sparse complex double, for example, gives
    // complex double.
    result = zo_obj(class_code_v<T>, std::make_shared<matrix<T>>(x.get<sparse_matrix<T>>().to_full()));
}

} // namespace
} // namespace zenvol
