// setdiff_check_inputs and setdiff_empty_shortcut for every class of A.
#include <algorithm>
#include <stdexcept>

#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "sets/messages.hpp"
#include "sets/setdiff_checks.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::sets {

namespace {

// A vector for 'legacy': its element count (rows times columns for sparse
// storage too) equals its largest extent, an extent of 0 making that 0; so
// every empty operand passes.
bool legacy_vector(const std::vector<long>& dims)
{
    // Worked cases: 1 by 5 gives count 5 and largest 5, so it passes; 2 by 3 gives 6 against 3 and
    // fails; 0 by 5 gives 0 against 0 and passes.
    long count = 1, largest = 0;
    bool zero = false;
    for (long d : dims) {
        count *= d;
        largest = std::max(largest, d);
        zero = zero || d == 0;
    }
    return count == (zero ? 0 : largest);
}

std::vector<long> operand_dims(const V& v)
{
    // Only std::invalid_argument becomes the user error; other exceptions pass through. No return
    // follows the catch, so user_error must not come back.
    try {
        return internal::getDimVec(v);
    } catch (const std::invalid_argument&) {
        frame::user_error(sets_msg::setdiff_dims_failed);
    }
}

// A new empty value of A's storage, 0 by 1.
template <int C> W empty_of_class()
{
    if constexpr (is_sparse_code(C))
        return std::make_shared<zo_obj>(C, new sparse_matrix<element_t<C>>(0, 1, 0));
    else
        return std::make_shared<zo_obj>(C, new matrix<element_t<C>>(0, 1));
}

} // namespace

template <int C>
void setdiff_check_inputs(const V& a, const V& b, std::vector<long>& dims_a, std::vector<long>& dims_b,
                          setdiff_options& options)
{
    dims_a = operand_dims(a);
    dims_b = operand_dims(b);
    const bool rows = options["row"] != 0 || options["rows"] != 0;
    // Under 'legacy' without rows only the vector shape matters; rows mode, legacy or not, goes on
    // to the column test below.
    if (options["setOrder_or_legacy"] == 2 && !rows) {
        if (!legacy_vector(dims_a) || !legacy_vector(dims_b))
            frame::user_error(sets_msg::setdiff_legacy_vectors);
        return;
    }
    // Empty operands get no exemption: a 0 by 0 A against a 2 by 3 B is refused in rows mode.
    if (rows && dims_a[1] != dims_b[1])
        frame::user_error(sets_msg::setdiff_rows_columns);
}

template <int C>
bool setdiff_empty_shortcut(const V& a, Outs& out, setdiff_options& options, const std::vector<long>& dims_a,
                            const std::vector<long>& dims_b)
{
    const bool rows = options["row"] != 0 || options["rows"] != 0;
    const bool legacy = options["setOrder_or_legacy"] == 2;
    const long ra = dims_a[0], ca = dims_a[1], rb = dims_b[0], cb = dims_b[1];
    // Results are built in locals and reach out only at the end, so each return of false leaves
    // the slots untouched.
    W c = empty_of_class<C>();
    W ia = std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 1));
    auto shape = [](W& v, long r, long k) { v->base()->resize(dim_vec{r, k}); };
    if (!legacy && !rows) {
        if (ra != 0 && ca != 0)
            return false;
        // A 1 by 0 A gives a 1 by 0 C; other empty shapes keep 0 by 1. ia stays 0 by 1 either way.
        if (ra == 1)
            shape(c, 1, 0);
    } else if (!legacy) {
        if (ra != 0 && ca != 0)
            return false;
        shape(c, 0, ca);
    } else if (rows) {
        if (ra == 0) {
            shape(c, 0, ca);
            shape(ia, 0, 0);
        } else if (ca == 0) {
            // Rows without columns are all alike and the last one stands for them: a 3 by 0 A
            // gives a 1 by 0 C and ia = 3, whatever B holds.
            shape(c, 1, 0);
            ia->get<matrix<double>>() = matrix<double>(1, 1, double(ra));
        } else {
            return false;
        }
    } else {
        // Sparse operands in legacy element mode are left to the caller, even when empty.
        if constexpr (is_sparse_code(C))
            return false;
        if (!a->base()->is_empty())
            return false;
        const bool b_scalar_like = std::all_of(dims_b.begin(), dims_b.end(), [](long d) { return d == 1; });
        if (ra == 0 && ca == 0 && ((rb == 0 && cb == 0) || b_scalar_like)) {
            shape(c, 0, 0);
            shape(ia, 0, 0);
        }
        // B's shape counts too: a 0 by 0 A with a 3 by 1 B stays a column, while a 1 by 0 A with a
        // 1 by 3 B turns into 1 by 0.
        const bool column = (ra >= 2 && cb <= 1) || (rb >= 2 && ca <= 1);
        if (!column) {
            // Both extents are read before the resize runs, so the swap needs no temporary; 0 by 0
            // stays as it is.
            shape(c, c->base()->cols(), c->base()->rows());
            shape(ia, ia->base()->cols(), ia->base()->rows());
        }
    }
    out[0] = std::move(c);
    if (out.size() >= 2)
        out[1] = std::move(ia);
    return true;
}

// The templates are defined in this source file, so a class missing from the lists below would
// leave its callers unresolved at link time.
#define ZV_SETDIFF_CHECK_INSTANCES(C)                                                                   \
    template void setdiff_check_inputs<C>(const V&, const V&, std::vector<long>&, std::vector<long>&,   \
                                          setdiff_options&);                                            \
    template bool setdiff_empty_shortcut<C>(const V&, Outs&, setdiff_options&, const std::vector<long>&, \
                                            const std::vector<long>&);
ZV_DENSE_CLASSES(ZV_SETDIFF_CHECK_INSTANCES)
ZV_SPARSE_CLASSES(ZV_SETDIFF_CHECK_INSTANCES)
ZV_SETDIFF_CHECK_INSTANCES(tc_string)
#undef ZV_SETDIFF_CHECK_INSTANCES

} // namespace zenvol::sets
