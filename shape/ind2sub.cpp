#include <cmath>
#include <cstdint>

#include "frame/frame.hpp"
#include "shape/messages.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(ind2sub,
    "\nind2sub 将线性索引转换为下标。\n\n    [row, col] = ind2sub(sz, ind) 返回数组 row 和 col，其中包含与大小为 sz 的矩阵的线性索引 ind "
    "对应的等效行和列下标。\n    此处，sz 是包含两个元素的向量，其中 sz(1) 指定行数，sz(2) 指定列数。\n\n"
    "    [I1,I2,...,In] = ind2sub(sz,ind) 返回 n 个数组 I1,I2,...,In，其中包含与大小为 sz 的多维数组的线性索引 ind "
    "对应的等效多维下标。\n    此处，sz 是包含 n 个元素的向量，用于指定每个数组维度的大小。\n\n"
    "示例：\n    ind = [3 4 5 6];\n    sz = [3 3];\n    [row, col] = ind2sub(sz, ind) // 返回 row: 3 1 2 3\n"
    "                                  //     col: 1 2 2 2\n\n");

namespace {

void ind2sub_core(W sizes, W index, Outs& out);

} // namespace

void builtin_ind2sub(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, frame::unbounded);
    W sizes, index;
    try {
        sizes = internal::matrix_numeric_cast<tc_double>(in[0]);
    } catch (...) {
        frame::user_error(shape_msg::size_real_vector);
    }
    try {
        index = internal::matrix_numeric_cast<tc_double>(in[1]);
    } catch (...) {
        frame::user_error(shape_msg::index_real);
    }
    ind2sub_core(std::make_shared<zo_obj>(*sizes), std::make_shared<zo_obj>(*index), out);
}

namespace {

// Position of h - 1 inside its block of y, plus one; NaN for a zero or NaN
// divisor or an index that is not finite. A quotient within one unit in the
// last place of an integer counts as exact.
double index_remainder(double h, double y)
{
    const double x = h - 1;
    if (y == 0 || std::isnan(y) || std::isnan(x) || std::isinf(x))
        return NAN;
    if (std::isinf(y))
        return x + 1;
    if (x == y)
        return 1;
    const double q = x / y;
    if (std::fabs((q - std::round(q)) / q) < 2.220446049250313e-16)
        return 1;
    return x - std::trunc(q) * y + 1;
}

// Whole numbers that 64 bits hold exactly, with room for h - 1.
bool whole_in_64_bits(double v) { return std::fabs(v) <= 4611686018427387904.0 && std::trunc(v) == v; }

// The position of h within its block of y (m) and the number of that block.
// Whole indices and sizes split exactly in 64-bit integers: near 2^53 the
// quotient of doubles rounds onto an integer, and the rule above then takes
// the index for the start of a block.
struct index_split {
    double position, block;
};
index_split split_index(double h, double y)
{
    if (whole_in_64_bits(h) && whole_in_64_bits(y) && y != 0) {
        const std::int64_t x = static_cast<std::int64_t>(h) - 1, d = static_cast<std::int64_t>(y);
        return {static_cast<double>(x % d + 1), static_cast<double>(x / d + 1)};
    }
    const double m = index_remainder(h, y);
    return {m, (h - m) / y + 1};
}

// The subscripts peeled from the last output down; the index array keeps the
// remainders for the outputs below.
void ind2sub_core(W sizes, W index, Outs& out)
{
    sizes->copy_on_write();
    auto& sz = sizes->get<matrix<double>>();
    if (sz.numel() < 2 || (sz.rows() != 1 && sz.cols() != 1))
        frame::user_error(shape_msg::size_real_vector);
    const long nout = static_cast<long>(out.size());
    if (nout == 1 || frame::no_output_asked(out))
        return frame::write_result(out, 0, *index);
    index->copy_on_write();
    auto& h = index->get<matrix<double>>();
    const dim_vec shape = h.dims();
    if (nout >= 3) {
        if (nout > sz.numel() + 1) {
            if (sz.rows() != 1)
                frame::user_error(shape_msg::size_real_row);
            sz.conservative_resize(dim_vec{1, nout - 1}, 1.0);
        }
        std::vector<double> cp(static_cast<std::size_t>(sz.numel()));
        cp[0] = sz[0];
        for (long k = 1; k < sz.numel(); ++k)
            cp[static_cast<std::size_t>(k)] = cp[static_cast<std::size_t>(k - 1)] * sz[k];
        for (long i = nout; i >= 3; --i) {
            auto r = std::make_shared<matrix<double>>(shape);
            const double y = cp[static_cast<std::size_t>(i - 2)];
            for (long t = 0; t < h.numel(); ++t) {
                const index_split s = split_index(h[t], y);
                (*r)[t] = s.block;
                h[t] = s.position;
            }
            frame::write_result(out, static_cast<std::size_t>(i - 1), zo_obj(tc_double, std::move(r)));
        }
    }
    auto rows = std::make_shared<matrix<double>>(shape);
    auto cols = std::make_shared<matrix<double>>(shape);
    const double y = sz[0];
    for (long t = 0; t < h.numel(); ++t) {
        const index_split s = split_index(h[t], y);
        (*rows)[t] = s.position;
        (*cols)[t] = s.block;
    }
    frame::write_result(out, 0, zo_obj(tc_double, std::move(rows)));
    frame::write_result(out, 1, zo_obj(tc_double, std::move(cols)));
}

} // namespace
} // namespace zenvol
