/*
 * Returns extents as doubles, either all of them or those of requested dimensions. One output
 * takes them as a row through write_row; several outputs take one scalar each. Without requested
 * dimensions the last output may fold the remaining extents, while with them the counts must match
 * exactly.
 */
#include "zenvol/helpers.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(size, R"(
size 数组的大小。
    sz = size(A) 以行向量返回 A 的各维度大小。
    szdim = size(A, dim) 返回维度 dim 的大小；dim 也可以是正整数向量，
        此时返回这些维度的大小。
    szdim = size(A, dim1, dim2, ..., dimN) 以行向量返回维度 dim1 到 dimN 的大小。
    [sz1, ..., szN] = size(___) 分别返回各维度的大小。输出个数少于维数时，
        最后一个输出为其余各维度大小的乘积；多于维数时，多出的输出为 1。
)");

void write_row(Outs& out, const dim_vec& values);
double extent_at(const dim_vec& d, long dim);

void builtin_size(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, frame::unbounded);
    const std::size_t m = out.size();
    if (in.size() == 1) {
        const dim_vec d = internal::getDimVec(in[0]);
        if (m == 1) {
            write_row(out, d);
            return;
        }
        for (std::size_t k = 0; k < m; ++k) {
            double v = 1;
            // For a 2-by-3-by-4 array, two outputs give 2 and 3*4 = 12, while four outputs give 2,
            // 3, 4 and 1.
            if (k + 1 == m && m < d.size()) {
                long p = 1;
                for (std::size_t j = k; j < d.size(); ++j)
                    p *= d[j];
                v = static_cast<double>(p);
            } else if (k < d.size()) {
                v = static_cast<double>(d[k]);
            }
            frame::write_result(out, k, zo_obj(v));
        }
        return;
    }
    const dim_vec wanted = internal::get_input_dims(in, 1);
    // Checked before a lookup because extent_at subtracts 1 and indexes without a lower bound
    // check: a 0 would read outside the vector.
    for (long r : wanted)
        if (r < 1)
            frame::user_error("维度必须为正整数。");
    if (m == 1) {
        const dim_vec d = internal::getDimVec(in[0]);
        dim_vec sizes;
        for (long r : wanted)
            sizes.push_back(static_cast<long>(extent_at(d, r)));
        write_row(out, sizes);
        return;
    }
    if (m != wanted.size())
        frame::user_error("具有多个输出时且指定维度时，输出参数个数必须等于指定的维数个数。");
    const dim_vec d = internal::getDimVec(in[0]);
    for (std::size_t k = 0; k < m; ++k)
        frame::write_result(out, k, zo_obj(extent_at(d, wanted[k])));
}

// A 1-by-n double row.
void write_row(Outs& out, const dim_vec& values)
{
    auto* row = new matrix<double>(1, static_cast<long>(values.size()), 0.0);
    for (std::size_t k = 0; k < values.size(); ++k)
        (*row)[static_cast<long>(k)] = static_cast<double>(values[k]);
    frame::write_result(out, 0, zo_obj(tc_double, row));
}

// Extent of a 1-based dimension; 1 beyond the last.
double extent_at(const dim_vec& d, long dim)
{
    // With extents 2,3, dimension 2 reads d[1] = 3 and dimension 5 gives 1.
    return dim <= static_cast<long>(d.size()) ? static_cast<double>(d[static_cast<std::size_t>(dim - 1)]) : 1.0;
}

} // namespace
} // namespace zenvol
