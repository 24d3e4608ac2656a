#include <libintl.h>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol::internal {

namespace {

template <class T> using tag = frame::tag<T>;

// One element of class D from an element of any numeric, char or logical class.
template <class D, class S> D convert_element(const S& v)
{
    if constexpr (std::is_same_v<D, char>) {
        return static_cast<char>(rules::to_integer<uint8>(v));
    } else if constexpr (std::is_same_v<D, logical>) {
        if (rules::is_nan(v))
            throw std::invalid_argument(dgettext("zenvol_builtin", nan_to_logical_id));
        return rules::truth(v);
    } else if constexpr (std::is_integral_v<D>) {
        return rules::to_integer<D>(v);
    } else {
        return rules::to_float_class<D>(v);
    }
}

template <class D, class S> std::shared_ptr<matrix<D>> convert_dense(const matrix<S>& src)
{
    auto dst = std::make_shared<matrix<D>>(src.dims(), uninitialized_t{});
    const long n = src.numel();
    for (long i = 0; i < n; ++i)
        (*dst)[i] = convert_element<D>(src[i]);
    return dst;
}

// Entries whose converted value is zero are not stored.
template <class D, class S> std::shared_ptr<sparse_matrix<D>> to_sparse(long rows, long cols, std::vector<triplet<S>> from)
{
    std::vector<triplet<D>> to;
    to.reserve(from.size());
    for (const triplet<S>& t : from)
        to.push_back({t.row, t.col, convert_element<D>(t.value)});
    return std::make_shared<sparse_matrix<D>>(to, rows, cols);
}

template <class S> std::vector<triplet<S>> nonzeros(const matrix<S>& m)
{
    std::vector<triplet<S>> t;
    const long rows = m.rows();
    for (long i = 0; i < m.numel(); ++i)
        if (!is_stored_zero(m[i]))
            t.push_back({i % rows, i / rows, m[i]});
    return t;
}

constexpr bool is_sparse_source_of_dense(int c) { return (c >= 9 && c <= 12) || c == 14; }

W dense_to_dense(const zo_obj& x, int code)
{
    return frame::dispatch_dense_pair(
        x.type, code,
        [&](auto s, auto d) -> W {
            using S = typename decltype(s)::type;
            using D = typename decltype(d)::type;
            return std::make_shared<zo_obj>(code, convert_dense<D>(x.get<matrix<S>>()));
        },
        [] { return W(); });
}

W dense_to_sparse(const zo_obj& x, int code)
{
    if (!is_sparse_source_of_dense(x.type) || x.base()->ndims() != 2)
        return nullptr;
    return frame::dispatch_dense(
        x.type,
        [&](auto s) -> W {
            using S = typename decltype(s)::type;
            const auto& m = x.get<matrix<S>>();
            return frame::dispatch_sparse(
                code,
                [&](auto d) -> W {
                    using D = typename decltype(d)::type;
                    return std::make_shared<zo_obj>(code, to_sparse<D>(m.rows(), m.cols(), nonzeros(m)));
                },
                [] { return W(); });
        },
        [] { return W(); });
}

W from_sparse(const zo_obj& x, int code)
{
    return frame::dispatch_sparse(
        x.type,
        [&](auto s) -> W {
            using S = typename decltype(s)::type;
            const auto& m = x.get<sparse_matrix<S>>();
            if (is_sparse_code(code))
                return frame::dispatch_sparse(
                    code,
                    [&](auto d) -> W {
                        using D = typename decltype(d)::type;
                        return std::make_shared<zo_obj>(code, to_sparse<D>(m.rows(), m.cols(), m.to_triplet()));
                    },
                    [] { return W(); });
            if (!is_sparse_source_of_dense(code))
                return nullptr;
            return frame::dispatch_dense(
                code,
                [&](auto d) -> W {
                    using D = typename decltype(d)::type;
                    return std::make_shared<zo_obj>(code, convert_dense<D>(m.to_full()));
                },
                [] { return W(); });
        },
        [] { return W(); });
}

} // namespace

W matrix_numeric_cast(const V& value, int code)
{
    const zo_obj& x = *value;
    const bool to_dense = is_dense_code(code), to_sparse_class = is_sparse_code(code);
    if (!to_dense && !to_sparse_class)
        return nullptr;
    if (x.type == code)
        return std::make_shared<zo_obj>(x);
    if (is_dense_code(x.type))
        return to_dense ? dense_to_dense(x, code) : dense_to_sparse(x, code);
    if (is_sparse_code(x.type))
        return from_sparse(x, code);
    return nullptr;
}

} // namespace zenvol::internal
