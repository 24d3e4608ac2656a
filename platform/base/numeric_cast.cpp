/*
 * Converts a numeric value to another class code, picking one of four routes by whether source and
 * target are dense or sparse. matrix_numeric_cast makes the choice; each route then resolves the
 * element types through nested dispatch, source first and target inside it. A null result, not an
 * exception, reports a pair of classes with no conversion here, so callers must test for it.
 */
#include "element_conversion.hpp"

namespace zenvol::internal {

using namespace conversion;

namespace {

// Gate on the dense side of a dense/sparse pair, used in both directions: dense_to_sparse tests
// the source with it, from_sparse the target.
constexpr bool is_sparse_source_of_dense(int c) { return (c >= 9 && c <= 12) || c == 14; }

W dense_to_sparse(const zo_obj& x, int code)
{
    // An array with more than two dimensions has no sparse form here.
    if (!is_sparse_source_of_dense(x.type) || x.base()->ndims() != 2)
        return nullptr;
    return with_dense_element(
        x.type,
        [&](auto s) -> W {
            using S = typename decltype(s)::type;
            const auto& m = x.get<matrix<S>>();
            return with_sparse_element(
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
    return with_sparse_element(
        x.type,
        [&](auto s) -> W {
            using S = typename decltype(s)::type;
            const auto& m = x.get<sparse_matrix<S>>();
            if (is_sparse_code(code))
                return with_sparse_element(
                    code,
                    [&](auto d) -> W {
                        using D = typename decltype(d)::type;
                        // Sparse to sparse goes through triplets, so no full matrix is built.
                        return std::make_shared<zo_obj>(code, to_sparse<D>(m.rows(), m.cols(), m.to_triplet()));
                    },
                    [] { return W(); });
            if (!is_sparse_source_of_dense(code))
                return nullptr;
            return with_dense_element(
                code,
                [&](auto d) -> W {
                    using D = typename decltype(d)::type;
                    // The matrix is expanded in its own element type first and converted
                    // afterwards.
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
    // Same class: no element conversion is run.
    if (x.type == code)
        return std::make_shared<zo_obj>(x);
    if (is_dense_code(x.type))
        return !to_dense ? dense_to_sparse(x, code) : is_integer_code(code) ? dense_to_integer(x, code)
                                                                             : dense_to_other(x, code);
    if (is_sparse_code(x.type))
        return from_sparse(x, code);
    return nullptr;
}

} // namespace zenvol::internal
