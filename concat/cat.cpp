// cat(dim, A1, ..., An): joins along any dimension. Sparse arrays, tables
// and timetables are two-dimensional and go to the engines. Every other
// result views each operand as [before dim, at dim, after dim] and joins the
// thirds side by side: dense results copy their blocks straight into the
// result, the other classes through reshape and the horizontal engine.
#include <cmath>
#include <limits>

#include "concat/blt_family.hpp"
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/shape.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(cat, R"(
cat 串联数组。

    C = cat(dim,A,B) 当 A 和 B 具有兼容的大小时，cat 沿维度 dim 将 B 串联到 A 的末尾。

    C = cat(dim,A1,A2,...,An) 沿维度 dim 串联 A1,A2,...,An。

示例：
    A = magic(3);
    B = ones(2,3);
    C = zeros(1,3);
    D = cat(1,A,B,C)
)");

namespace {

// The largest dimension cat joins along; a larger one would only allocate a
// dimension vector that long.
constexpr long max_cat_dim = 1024;

long read_dim(const zo_obj& d);
bool all_zero(const dim_vec& d);
dim_vec cat_result_dims(const Ins& arrays, long dim);
void check_size_row(const zo_obj& v, const dim_vec& d);
void join_dense_along(int code, Ins& arrays, Outs& out, long dim, const dim_vec& result_dims);
void join_by_reshape(Ins& arrays, Outs& out, long dim, const dim_vec& result_dims);

} // namespace

void builtin_cat(Ins& in, Outs& out)
{
    if (in.empty())
        frame::too_few_inputs();
    if (out.empty())
        frame::too_few_outputs();
    if (out.size() > 1)
        frame::too_many_outputs();
    const long dim = read_dim(*in[0]);
    if (in.size() == 1) {
        out[0] = std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0));
        return;
    }
    if (in.size() == 2) {
        frame::write_result(out, 0, *in[1]);
        return;
    }
    Ins arrays(in.begin() + 1, in.end());
    std::string message;
    const int result_class = concat_result_class(arrays, message);
    const bool tabular = result_class == tc_table || result_class == tc_timetable;
    if (tabular || frame::is_sparse_class(result_class)) {
        if (dim == 1)
            return vertcat_values(arrays, out, false);
        if (dim == 2)
            return horzcat_values(arrays, out, false);
        frame::user_error(tabular ? concat_msg::table_dim : concat_msg::sparse_dim);
    }
    if (result_class == 0)
        throw std::invalid_argument(message);
    // Text, cells and time arrays count their operands as the collects do (a
    // char row is one string, a number one cell): along the first two
    // dimensions the engines join them exactly like the brackets.
    const bool counted = result_class == tc_string || result_class == tc_cell ||
                         (result_class >= tc_datetime && result_class <= tc_calendar_duration);
    if (counted && dim <= 2)
        return dim == 1 ? vertcat_values(arrays, out, false) : horzcat_values(arrays, out, false);
    const dim_vec result_dims = cat_result_dims(arrays, dim);
    if (frame::is_dense_class(result_class))
        join_dense_along(result_class, arrays, out, dim, result_dims);
    else
        join_by_reshape(arrays, out, dim, result_dims);
}

namespace {

long read_dim(const zo_obj& d)
{
    double x = 0;
    try {
        x = d.as_double();
    } catch (const std::invalid_argument&) {
        frame::user_error(concat_msg::dim_not_positive);
    }
    if (x == std::numeric_limits<double>::infinity())
        frame::user_error(concat_msg::dim_too_large);
    if (!(x > 0) || x != std::floor(x))
        frame::user_error(concat_msg::dim_not_positive);
    if (x > static_cast<double>(max_cat_dim))
        frame::user_error(concat_msg::dim_too_large);
    return static_cast<long>(x);
}

bool all_zero(const dim_vec& d)
{
    for (long x : d)
        if (x != 0)
            return false;
    return true;
}

// The operands that count agree outside dim; their sizes at dim add up.
dim_vec cat_result_dims(const Ins& arrays, long dim)
{
    dim_vec result{0, 0};
    bool seen = false;
    std::size_t length = 0;
    for (const V& v : arrays) {
        dim_vec d = internal::getDimVec(v);
        if (all_zero(d))
            continue;
        if (!seen) {
            result = d;
            length = std::max(static_cast<std::size_t>(dim), d.size());
            seen = true;
            continue;
        }
        length = std::max(length, d.size());
        d.resize(length, 1);
        result.resize(length, 1);
        for (std::size_t k = 0; k < length; ++k) {
            if (static_cast<long>(k) == dim - 1)
                result[k] += d[k];
            else if (result[k] != d[k])
                frame::user_error(concat_msg::dims_differ);
        }
    }
    return result;
}

// Sizes beyond the 32-bit size row of a reshape are refused, never cut.
void check_size_row(const zo_obj& v, const dim_vec& d)
{
    for (long x : d)
        if (x > std::numeric_limits<int32>::max())
            frame::user_error(concat_msg::cannot_join_class, type_str(v.type));
}

// [before dim, at dim, after dim] of one operand.
dim_vec thirds(const dim_vec& d, long dim)
{
    const std::size_t k = static_cast<std::size_t>(dim - 1);
    if (d.size() <= k) {
        long p = 1;
        for (long x : d)
            p *= x;
        return {p, 1, 1};
    }
    long p = 1, q = 1;
    for (std::size_t j = 0; j < k; ++j)
        p *= d[j];
    for (std::size_t j = k + 1; j < d.size(); ++j)
        q *= d[j];
    return {p, d[k], q};
}

// Each operand's pages of [before dim x at dim] elements go straight to
// their place in the result, converted as the block transfers convert.
template <class T> void join_dense_of(Ins& arrays, Outs& out, long dim, const dim_vec& result_dims)
{
    const dim_vec total = thirds(result_dims, dim);
    check_size_row(*arrays[0], result_dims);
    auto result = std::make_shared<matrix<T>>(result_dims);
    const long p = total[0], span = total[1], q = total[2];
    long offset = 0;
    for (const V& v : arrays) {
        const dim_vec d = internal::getDimVec(v);
        if (all_zero(d))
            continue;
        const dim_vec part = thirds(d, dim);
        check_size_row(*v, part);
        if (p * part[1] * q == 0) { // an empty page: nothing to copy, and its data may be null
            offset += part[1];
            continue;
        }
        frame::dispatch_dense(
            v->type,
            [&](auto s) {
                using S = typename decltype(s)::type;
                blt_detail::copy_columns(result->data() + offset * p, p * span, v->get<matrix<S>>().data(),
                                         p * part[1], p * part[1], q);
            },
            [] {});
        offset += part[1];
    }
    frame::write_result(out, 0, zo_obj(class_code_v<T>, std::move(result)));
}

void join_dense_along(int code, Ins& arrays, Outs& out, long dim, const dim_vec& result_dims)
{
    if (code == tc_char) {
        std::string zone, format;
        concat::coerce_numeric_to_char(arrays, zone, format);
    }
    frame::dispatch_dense(
        code, [&](auto t) { join_dense_of<typename decltype(t)::type>(arrays, out, dim, result_dims); }, [] {});
}

// Dense double of a sparse double or sparse logical operand.
template <class E> V full_double(const zo_obj& v)
{
    const auto& s = v.get<sparse_matrix<E>>();
    auto m = std::make_shared<matrix<double>>(s.dims());
    for (long c = 0; c < s.cols(); ++c)
        for (long k = s.jc()[c]; k < s.jce()[c]; ++k)
            (*m)[c * s.rows() + s.ir()[k]] = static_cast<double>(s.pr()[k]);
    return std::make_shared<const zo_obj>(tc_double, std::move(m));
}

W size_row(const dim_vec& d, bool as_double)
{
    const long n = static_cast<long>(d.size());
    if (as_double) {
        auto row = std::make_shared<zo_obj>(tc_double, new matrix<double>(1, n));
        for (long k = 0; k < n; ++k)
            row->get<matrix<double>>()[k] = static_cast<double>(d[static_cast<std::size_t>(k)]);
        return row;
    }
    W row = zo_obj::make_matrix<int>(1, n);
    for (long k = 0; k < n; ++k)
        row->get<matrix<int>>()[k] = static_cast<int>(d[static_cast<std::size_t>(k)]);
    return row;
}

V reshaped(const V& v, const dim_vec& d, bool as_double)
{
    Ins args{v, size_row(d, as_double)};
    Outs slot = frame::fresh_slots(1);
    builtin_reshape(args, slot);
    return slot[0];
}

void join_by_reshape(Ins& arrays, Outs& out, long dim, const dim_vec& result_dims)
{
    for (V& v : arrays) {
        if (v->type == tc_sparse_double)
            v = full_double<double>(*v);
        else if (v->type == tc_sparse_logical)
            v = full_double<logical>(*v);
        const dim_vec d = internal::getDimVec(v);
        if (all_zero(d))
            continue;
        const dim_vec part = thirds(d, dim);
        check_size_row(*v, part);
        try {
            v = reshaped(v, part, false);
        } catch (const std::invalid_argument&) {
            frame::user_error(concat_msg::cannot_join_class, type_str(v->type));
        }
    }
    Outs joined = frame::fresh_slots(1);
    horzcat_values(arrays, joined, false);
    check_size_row(*joined[0], result_dims);
    Ins args{joined[0], size_row(result_dims, true)};
    builtin_reshape(args, out);
}

} // namespace

} // namespace zenvol
