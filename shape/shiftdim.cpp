// Registered beside permute and ipermute, whose permuting path it shares.
#include <cmath>

#include "frame/frame.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "shape/permute.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

namespace {

// The most dimensions a shift may ask for: a longer dimension vector is refused
// as too large before anything is allocated.
constexpr long max_dimension_count = 1L << 20;

bool read_shift_count(const Ins& in, std::vector<long>& order, long& n, long ndims);
void shiftdim_reshape(const Ins& in, Outs& out, const dim_vec& dims, long n, long lead);

} // namespace

void builtin_shiftdim(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 2);
    const dim_vec dims = internal::getDimVec(in[0]);
    const long ndims = static_cast<long>(dims.size());
    std::vector<long> order;
    long n = 0;
    auto finish = [&](double m) {
        if (out.size() == 2)
            frame::write_result(out, 1, zo_obj(m));
    };
    if (read_shift_count(in, order, n, ndims)) {
        frame::write_result(out, 0, *in[0]);
        return finish(0);
    }
    long lead = 0;
    while (lead < ndims && dims[static_cast<std::size_t>(lead)] == 1)
        ++lead;
    // An array of ones throughout keeps its shape: nothing would be left of it.
    const bool given = in.size() == 2;
    if ((!given && (lead == 0 || lead == ndims)) || (given && n == 0)) {
        frame::write_result(out, 0, *in[0]);
        return finish(0);
    }
    if (n > 0)
        permute_dispatch(in, out, order, false);
    else
        shiftdim_reshape(in, out, dims, n, lead);
    finish(static_cast<double>(given ? n : lead));
}

namespace {

// True when n is given and empty. A positive n is reduced modulo the number
// of dimensions and gives the cyclic order.
bool read_shift_count(const Ins& in, std::vector<long>& order, long& n, long ndims)
{
    if (in.size() < 2)
        return false;
    V shift = in[1];
    if ((is_dense_code(shift->type) || shift->type == tc_string) && shift->base()->is_empty())
        return true;
    double x;
    try {
        if (is_sparse_code(shift->type))
            shift = internal::matrix_numeric_cast<tc_double>(shift);
        x = shift->as_double();
    } catch (...) {
        frame::user_error(shape_msg::second_not_integer);
    }
    if (std::isnan(x) || std::isinf(x))
        frame::user_error(shape_msg::nan_inf_refused);
    if (x != std::trunc(x))
        frame::user_error(shape_msg::second_not_integer);
    if (x > 0) {
        // fmod is exact, so a count beyond 64 bits reduces like any other.
        n = static_cast<long>(std::fmod(x, static_cast<double>(ndims)));
        order.resize(static_cast<std::size_t>(ndims));
        for (long i = 0; i < ndims; ++i)
            order[static_cast<std::size_t>(i)] = (n + i) % ndims;
    } else {
        if (-x > static_cast<double>(max_dimension_count - ndims))
            frame::user_error(shape_msg::too_large);
        n = static_cast<long>(x);
    }
    return false;
}

void shiftdim_reshape(const Ins& in, Outs& out, const dim_vec& dims, long n, long lead)
{
    const zo_obj& a = *in[0];
    dim_vec shifted;
    if (n < 0) {
        shifted.assign(static_cast<std::size_t>(-n), 1);
        shifted.insert(shifted.end(), dims.begin(), dims.end());
    } else {
        shifted.assign(dims.begin() + lead, dims.end());
    }
    frame::write_result(out, 0, a);
    zo_obj& r = *out[0];
    if (is_sparse_code(a.type)) {
        // Sparse results stay two-dimensional: only a row losing its leading
        // 1 or a column gaining one, both a transposition.
        if (n == 0 || (n == -1 && dims[1] == 1))
            return permute_dispatch(in, out, {1, 0}, false);
        frame::user_error(shape_msg::sparse_nd_reshaping);
    }
    if (!shape::has_element_table(a.type) && a.type != tc_handle)
        frame::user_error(shape_msg::unsupported_class_reshaping);
    r.copy_on_write();
    r.base()->resize(shifted);
}

} // namespace
} // namespace zenvol
