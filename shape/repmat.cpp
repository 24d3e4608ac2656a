/*
 * Lays copies of a whole array side by side along its dimensions. The factor arguments are
 * normalised to a list, multiplied into the source size and checked for size before a dense or
 * sparse writer runs. Both writers fill the first tile from the source and produce further tiles
 * by copying result data already written. They recover the factors by dividing result extents by
 * source extents, so empty results must be split off before that division.
 */
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"

namespace zenvol {

ZV_REGISTER(repmat,
    "\nrepmat 重复数组副本。\n\n    B = repmat(A,n) 返回一个数组，该数组在其行维度和列维度包含 A 的 n 个副本。\n"
    "    A 为二维矩阵时，B 大小为 size(A)*n。\n"
    "    A 为高维数组时，只会重复前两个维度， 即 B 的大小为 [size(A,1)*n, size(A,2)*n, size(A, 3), ..., size(A,n)]\n\n"
    "    B = repmat(A,r1,...,rN) 指定一个标量列表 r1,...,rN，这些标量用于描述 A 的副本在每个维度中如何排列。\n"
    "    ndims(A) = N 时， B 的大小为 size(A).*[r1,...,rN]。\n"
    "    ndims(A) < N 时， B 的大小为 [size(A) 1, ..., 1].*[r1,...,rN]。[size(A) 1, ..., 1] 中结尾 1 的数目为 N - ndims(A)。\n"
    "    ndims(A) > N 时， B 的大小为 size(A).*[r1,...,rN,1,...,1]。 [r1,...,rN,1,...,1] 中结尾 1 的数目为 ndims(A) - N。\n\n"
    "    B = repmat(A,r) 使用行向量 r 指定重复方案。例如，repmat(A,[2 3]) 与 repmat(A,2,3) 返回相同的结果。\n\n"
    "示例：\n    A = repmat(10,3,2)\n    A = [1 2; 3 4]\n    B = repmat(A,3,2)\n\n");

namespace {

dim_vec repmat_factors(const Ins& in);
void repmat_dense(const zo_obj& a, Outs& out, const dim_vec& source, const dim_vec& dims, bool empty);
template <class T> void repmat_sparse(const zo_obj& a, Outs& out, const dim_vec& dims, bool empty);

} // namespace

void builtin_repmat(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    const dim_vec factors = repmat_factors(in);
    const zo_obj& a = *in[0];
    dim_vec source = internal::getDimVec(a);
    const std::size_t n = std::max(source.size(), factors.size());
    source.resize(n, 1);
    dim_vec dims(n);
    // Dimensions beyond the factor list keep their extent. A 2x3 source with factors 2, 1, 4
    // becomes 4x3x4, the source being padded to 2x3x1.
    for (std::size_t k = 0; k < n; ++k)
        dims[k] = k < factors.size() ? shape::mul_size(source[k], factors[k]) : source[k];
    if (shape::checked_product(dims) < 0 || !shape::extents_fit(dims))
        frame::user_error(shape_msg::too_large);
    // A nonzero product means that no source extent is zero, which the divisions in the writers
    // depend on.
    const bool empty = shape::checked_product(dims) == 0;
    // Categorical input is kept off the dense path and goes on to the dispatcher, whose second
    // callback reports an unsupported class.
    if (shape::has_element_table(a.type) && a.type != tc_categorical)
        return repmat_dense(a, out, source, dims, empty);
    frame::dispatch_sparse(
        a.type, [&](auto t) { repmat_sparse<typename decltype(t)::type>(a, out, dims, empty); },
        [] { frame::user_error(shape_msg::unsupported_class); });
}

namespace {

// One factor argument: a scalar n replicates rows and columns n times, any
// other shape is read as a list. Negative factors count as 0.
dim_vec repmat_factors(const Ins& in)
{
    dim_vec f;
    try {
        if (in.size() == 2) {
            // The holder must stay in scope while v is read, since v refers into it.
            W m = in[1]->as_int_mat();
            const auto& v = m->get<matrix<int32>>();
            if (v.is_scalar())
                f.assign(2, std::max<long>(v[0], 0));
            else
                for (int32 x : v)
                    f.push_back(std::max<long>(x, 0));
        } else {
            for (std::size_t k = 1; k < in.size(); ++k)
                f.push_back(std::max<long>(in[k]->as_int(), 0));
        }
    } catch (...) {
        // Any failed conversion in the block, in either argument form, ends in the same message.
        frame::user_error(shape_msg::repmat_factors);
    }
    // Trailing factors of 1 change nothing but would lengthen the result size. Without this, a
    // sparse matrix with factors 2, 3, 1 would be refused as having more than two dimensions.
    shape::trim_trailing_ones(f);
    return f;
}

// The source's slabs are laid inside the first tile of every dimension, the
// further tiles are copies of that first one.
template <class S> class tile_replicator {
public:
    tile_replicator(const dim_vec& source, const dim_vec& dims)
        : src_(source), dst_(dims), sstride_(shape::column_strides(source)), dstride_(shape::column_strides(dims))
    {
    }

    void run(const S* src, S* dst) const { level(static_cast<long>(dst_.size()) - 1, src, dst); }

private:
    // Fills the result from dst for dimensions 0 to l. Slabs are placed at the result's strides,
    // not the source's, because each is already tiled in the lower dimensions when the next is
    // laid down.
    void level(long l, const S* src, S* dst) const
    {
        const std::size_t k = static_cast<std::size_t>(l);
        if (l >= 2) {
            for (long i = 0; i < src_[k]; ++i)
                level(l - 1, src + i * sstride_[k], dst + i * dstride_[k]);
            // The first src_[k] slabs are contiguous by now, so they can be repeated as a single
            // block.
            tile(dst, src_[k] * dstride_[k], dst_[k] / src_[k]);
            return;
        }
        const long rows = src_[0], cols = src_[1];
        for (long c = 0; c < cols; ++c) {
            S* column = dst + dst_[0] * c;
            shape::copy_run(column, src + rows * c, rows);
            // For a 2x3 source and a 4x6 result, each column gets 2 elements and is tiled to 4.
            // The 12 elements of the three finished columns are then copied once to make 24.
            tile(column, rows, dst_[0] / rows);
        }
        tile(dst, dst_[0] * cols, dst_[1] / cols);
    }

    // The first block of len elements repeated to fill f blocks, each copy
    // from what is already written.
    static void tile(S* block, long len, long f)
    {
        const long total = len * f;
        // The written part doubles on each pass until the rest is shorter. With len 3 and f 5, the
        // copies are 3, 6 and 3 elements, reaching 15. As n never exceeds done, source and target
        // do not overlap, and f = 1 copies nothing.
        for (long done = len; done < total;) {
            long n = std::min(done, total - done);
            shape::copy_run(block + done, block, n);
            done += n;
        }
    }

    dim_vec src_, dst_, sstride_, dstride_;
};

void repmat_dense(const zo_obj& a, Outs& out, const dim_vec& source, const dim_vec& dims, bool empty)
{
    // An empty result is a new payload as it comes: no fields, no zone, the default format.
    zo_obj r = shape::make_like(a, dims, !empty);
    if (!empty)
        shape::for_each_storage(a, r, [&](const auto* s, auto* d) {
            using S = std::remove_const_t<std::remove_pointer_t<decltype(s)>>;
            tile_replicator<S>(source, dims).run(s, d);
        });
    frame::write_result(out, 0, std::move(r));
}

// The compressed columns are written directly, sized exactly: fr copies of
// every column's entries, then fc copies of the first column tile.
template <class T> void repmat_sparse(const zo_obj& a, Outs& out, const dim_vec& dims, bool empty)
{
    if (dims.size() > 2)
        frame::user_error(shape_msg::sparse_output_nd);
    const long nrows = dims[0], ncols = dims[1];
    // Must come before the divisions below, as a source extent may be zero here.
    if (empty)
        return frame::write_result(out, 0, zo_obj(a.type, std::make_shared<sparse_matrix<T>>(nrows, ncols, 0)));
    const auto& s = a.get<sparse_matrix<T>>();
    const long rows = s.rows(), cols = s.cols();
    const long fr = nrows / rows, fc = ncols / cols;
    auto res = std::make_shared<sparse_matrix<T>>(nrows, ncols, shape::mul_size(shape::mul_size(fr, fc), s.nnz()));
    long* jc = res->jc();
    long* ir = res->ir();
    T* pr = res->pr();
    long q = 0;
    for (long j = 0; j < cols; ++j) {
        // Copy k shifts the rows by k * rows. Rows 0 and 2 of a 3-row column become 0, 2, 3, 5, so
        // ascending order within the column is kept. Swapping the two loops would break it.
        for (long k = 0; k < fr; ++k)
            for (long e = s.jc()[j]; e < s.jc()[j + 1]; ++e, ++q) {
                ir[q] = s.ir()[e] + k * rows;
                pr[q] = s.pr()[e];
            }
        jc[j + 1] = q;
    }
    // Entry count of the first column tile, which is also the offset between neighbouring tiles.
    const long n = q;
    for (long t = 1; t < fc; ++t) {
        std::copy_n(ir, n, ir + t * n);
        std::copy_n(pr, n, pr + t * n);
        // Rows and values repeat unchanged, but end offsets move by n per tile: ends 2 and 4 with
        // n = 4 become 6 and 8 in the second tile.
        for (long j = 1; j <= cols; ++j)
            jc[t * cols + j] = jc[j] + t * n;
    }
    // The separate column ends mirror jc shifted by one, and are filled once the pointers of all
    // tiles are in place.
    for (long c = 0; c < ncols; ++c)
        res->jce()[c] = jc[c + 1];
    frame::write_result(out, 0, zo_obj(a.type, std::move(res)));
}

} // namespace
} // namespace zenvol
