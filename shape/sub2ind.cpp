/*
 * Converts subscripts to one-based, column-major linear indices, working in double throughout. The
 * arguments are first converted and their shapes compared, then every subscript is checked against
 * the sizes, and only then is the output slot written and filled, so a refused subscript leaves it
 * untouched.
 */
#include "frame/frame.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(sub2ind,
    "\nsub2ind 将下标转换为线性索引。\n\n    ind = sub2ind(sz,row,col) 针对大小为 sz 的矩阵返回由 row 和 col 指定的行列下标的对应线性索引 ind。\n"
    "    此处，sz 是包含两个元素的向量，其中 sz(1) 指定行数，sz(2) 指定列数。\n\n"
    "    ind = sub2ind(sz,I1,I2,...,In) 针对大小为 sz 的多维数组返回由 n 个数组 I1,I2,...,In 指定的多维下标的对应线性索引 ind。\n"
    "    此处，sz 是包含 n 个元素的向量，用于指定每个数组维度的大小。\n\n"
    "示例：\n    row = [1 2 3 1];\n    col = [2 2 2 3];\n    sz = [3 3];\n    ind = sub2ind(sz, row, col) // 返回 4 5 6 7\n");

namespace {

void check_range(const matrix<double>& s, double bound);

} // namespace

void builtin_sub2ind(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    // A copy of the argument list, so that converted values replace entries here and not in the
    // caller's list.
    Ins args = in;
    dim_vec shape;
    bool have_shape = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (k > 0 && !(shape::scalar_argument_class(args[k]->type) && args[k]->base()->is_scalar())) {
            dim_vec d = internal::getDimVec(args[k]);
            // The first nonscalar subscript sets the result shape and later ones must match it. A
            // one-element size skips this refusal because the call fails below with the size
            // message instead.
            if (!have_shape) {
                shape = d;
                have_shape = true;
            } else if (args[0]->base()->numel() != 1 && d != shape) {
                frame::user_error(shape_msg::subscripts_shape);
            }
        }
        if (args[k]->type != tc_double) {
            V converted = internal::matrix_numeric_cast(args[k], tc_double);
            if (!converted)
                frame::user_error(shape_msg::input_unsupported);
            args[k] = converted;
        }
    }
    if (!have_shape)
        shape = dim_vec{1, 1};
    const auto& sz = args[0]->get<matrix<double>>();
    const long nsz = sz.numel();
    if (nsz < 2)
        frame::user_error(shape_msg::size_two_elements);
    for (double x : sz)
        if (x < 0)
            frame::user_error(shape_msg::subscript_range);
    // Cumulative products of the sizes, in double.
    std::vector<double> cp(static_cast<std::size_t>(nsz));
    cp[0] = sz[0];
    for (long k = 1; k < nsz; ++k)
        cp[static_cast<std::size_t>(k)] = cp[static_cast<std::size_t>(k - 1)] * sz[k];
    const long n = static_cast<long>(args.size()) - 1;
    std::vector<const matrix<double>*> subs;
    for (long k = 1; k <= n; ++k)
        subs.push_back(&args[static_cast<std::size_t>(k)]->get<matrix<double>>());
    // A lone subscript is already a linear index, so its bound is the element count: 12 for sizes
    // [3 4].
    if (n == 1) {
        check_range(*subs[0], cp.back());
    } else {
        for (long k = 0; k < std::min(n, nsz); ++k)
            check_range(*subs[static_cast<std::size_t>(k)], sz[k]);
        // Subscripts beyond the given sizes may only be 1. They add nothing to the index and are
        // dropped after the check.
        for (long k = nsz; k < n; ++k)
            for (double e : *subs[static_cast<std::size_t>(k)])
                if (e != 1)
                    frame::user_error(shape_msg::subscript_range);
        subs.resize(static_cast<std::size_t>(std::min(n, nsz)));
    }
    auto result = std::make_shared<matrix<double>>(shape);
    frame::write_result(out, 0, zo_obj(tc_double, result));
    for (long t = 0; t < result->numel(); ++t) {
        // A scalar subscript is reused for every element of the result.
        auto at = [&](std::size_t j) { return (*subs[j])[subs[j]->numel() == 1 ? 0 : t]; };
        // A subscript of 1 adds nothing: past a product of sizes that
        // overflows to Inf, 0 × Inf would make the index NaN.
        double index = at(0);
        // For sizes [3 4 2], cp is 3, 12, 24, and subscripts (2,3,2) give 2 + 2*3 + 1*12 = 20.
        for (std::size_t j = 1; j < subs.size(); ++j)
            if (at(j) != 1)
                index += (at(j) - 1) * cp[j - 1];
        (*result)[t] = index;
    }
}

namespace {

// Every element a number in (0, bound]; NaN fails.
void check_range(const matrix<double>& s, double bound)
{
    for (double e : s)
        if (!(e > 0 && e <= bound))
            frame::user_error(shape_msg::subscript_range);
}

} // namespace
} // namespace zenvol
