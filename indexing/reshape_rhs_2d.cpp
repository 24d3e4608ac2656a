// A dense value for A(r,c) = B on a sparse A, made two-dimensional by
// dropping its singleton dimensions.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "indexing/messages.hpp"
#include "indexing/sparse_subscript_info.hpp"

namespace zenvol {

namespace {

// Sizes of 2 or more are kept in order: {1,3,1,4} gives {3,4}, while {2,3,4} is refused.
dim_vec two_dims_of(const dim_vec& d)
{
    dim_vec kept;
    bool has_zero = false;
    for (long x : d) {
        has_zero = has_zero || x == 0;
        if (x >= 2)
            kept.push_back(x);
    }
    // Tested before the count, so {0,3,4,5} gives {1,0} instead of an error.
    if (has_zero)
        return {1, 0};
    if (kept.size() > 2)
        frame::user_error(msg::size_mismatch);
    if (kept.empty())
        return {1, 1};
    // The first dimension picks the orientation: {1,1,5} becomes a row, {5,1,1} a column.
    if (kept.size() == 1)
        return d[0] == 1 ? dim_vec{1, kept[0]} : dim_vec{kept[0], 1};
    return kept;
}

template <class T> W reshaped(const zo_obj& b, const dim_vec& dims)
{
    const auto& src = b.get<matrix<T>>();
    auto* m = new matrix<T>(dims);
    // Dropping singleton dimensions leaves the column-major order as it is, so a straight copy
    // suffices.
    std::copy_n(src.data(), std::min(src.numel(), m->numel()), m->data());
    return std::make_shared<zo_obj>(b.type, m);
}

} // namespace

// A null result means there is no reshaped copy, as when b already has two dimensions.
W reshape_rhs_2d(const zo_obj& b)
{
    const dim_vec& d = b.base()->dims();
    if (d.size() == 2)
        return nullptr;
    const dim_vec dims = two_dims_of(d);
    return frame::dispatch_dense(
        b.type, [&](auto t) { return reshaped<typename decltype(t)::type>(b, dims); }, []() -> W { return nullptr; });
}

} // namespace zenvol
