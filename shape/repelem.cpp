/*
 * Builds an array in which elements of the input are repeated in place, along one dimension or
 * several. The entry point pads the input size with ones, turns the factor arguments into one
 * count list per dimension, derives the result size from those lists, and then hands over to a
 * dense or a sparse writer. The lists, the padded source size and the untrimmed result size must
 * have equal length, because the dense walk indexes them by the same dimension number. Trailing
 * ones are dropped only from the copy that sizes the result object.
 */
#include <numeric>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"

namespace zenvol {

// Adjacent literals join into one help string, so line breaks exist only where a \n is written
// out.
ZV_REGISTER(repelem,
    "\nrepelem 重复数组元素。\n\n    u = repelem(v,n) 返回一个重复 v 中元素的向量，其中 v 是一个标量或向量。\n"
    "    - 如果 n 是一个标量，则 v 的每个元素都重复 n 次。u 的长度为 length(v)*n。\n"
    "    - 如果 n 为向量，则它必须与 v 具有相同的长度。n 的每个元素指定重复 v 对应元素的次数。\n\n"
    "    B = repelem(A,r1,...,rN) 将 A 中的每个元素依 r1,...,rN 进行重复，返回一个数组。\n"
    "    r1,...,rN 中的每个元素必须是一个标量，或是与 A 在对应维度具有相同长度的向量。\n"
    "    例如，如果 A 是一个矩阵，repelem(A,2,3) 则返回一个矩阵，其中包含 A 中每个元素的一个 2×3 块。\n\n"
    "示例：\n    v = [1 2 3 4];\n    u = repelem(v, 3)\n    \n    A = [1 2; 3 4]\n    B = repelem(A, 3, 2)\n");

namespace {

// One list per dimension: a single count for every index, or one count per index.
struct factor_lists {
    std::vector<std::vector<long>> lists;
    long at(std::size_t d, long i) const
    {
        // A one-entry list answers for every index. That is also right for a dimension of length
        // 1, where i can only be 0. There is no bounds check, so i must lie below the source
        // extent.
        const auto& l = lists[d];
        return l.size() == 1 ? l[0] : l[static_cast<std::size_t>(i)];
    }
};

factor_lists read_factors(const Ins& in, const dim_vec& working);
dim_vec result_dims(const factor_lists& f, const dim_vec& working);
// dims is the untrimmed size here, with one entry per factor list like source.
void repelem_dense(const zo_obj& a, Outs& out, const factor_lists& f, const dim_vec& source, const dim_vec& dims);
template <class T> void repelem_sparse(const zo_obj& a, Outs& out, const factor_lists& f, const dim_vec& dims);

} // namespace

void builtin_repelem(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    const zo_obj& a = *in[0];
    if (in.size() == 2 && !internal::is_vector(in[0]))
        frame::user_error(shape_msg::repelem_vector);
    dim_vec working = internal::getDimVec(a);
    // Factors may outnumber the dimensions of A: a 2x2 input with three factors works as 2x2x1, so
    // the third factor has an extent to act on.
    working.resize(std::max(working.size(), in.size() - 1), 1);
    factor_lists f = read_factors(in, working);
    // In the form repelem(v, n), read_factors adds a list after sizing, so the size needs another
    // trailing one to match.
    working.resize(f.lists.size(), 1);
    const dim_vec full = result_dims(f, working);
    if (shape::has_element_table(a.type))
        return repelem_dense(a, out, f, working, full);
    // The first callback receives a type tag and picks the element type of the sparse writer. The
    // second reports a class that has no sparse form.
    frame::dispatch_sparse(
        a.type, [&](auto t) { repelem_sparse<typename decltype(t)::type>(a, out, f, full); },
        [] { frame::user_error(shape_msg::unsupported_class); });
}

namespace {

// Factor k fills list k - 1; the form repelem(v, n) then puts n along v's
// length. The first bad factor decides the message.
factor_lists read_factors(const Ins& in, const dim_vec& working)
{
    const bool vector_form = in.size() == 2;
    factor_lists f;
    // Dimensions without a factor argument keep the count 1 and so pass through unchanged.
    f.lists.assign(working.size(), std::vector<long>{1});
    for (std::size_t k = 1; k < in.size(); ++k) {
        const V& x = in[k];
        std::vector<long>& list = f.lists[k - 1];
        if (shape::scalar_argument_class(x->type) && x->base()->is_scalar()) {
            long v = 0;
            try {
                v = x->as_int();
            } catch (...) {
                frame::user_error(shape_msg::repelem_factor);
            }
            if (v < 0)
                frame::user_error(shape_msg::repelem_factor);
            list.assign(1, v);
            continue;
        }
        // A scalar that fails the class test above also comes this way and must convert to an
        // int32 matrix like a count vector.
        if (!internal::is_vector(x))
            frame::user_error(shape_msg::repelem_factor);
        // Declared outside the try block because counts below refers into the matrix it holds.
        W m;
        try {
            m = x->as_int_mat();
        } catch (...) {
            frame::user_error(shape_msg::repelem_factor);
        }
        const auto& counts = m->get<matrix<int32>>();
        // The entry point has already required a vector, so the product of the first two extents
        // is its length whichever way it lies.
        if (vector_form && counts.numel() != working[0] * working[1])
            frame::user_error(shape_msg::repelem_vector_length);
        // For a 2x3 matrix, factor 1 needs 2 counts and factor 2 needs 3. On a padded dimension
        // the required length is 1.
        if (!vector_form && counts.numel() != working[k - 1])
            frame::user_error(shape_msg::repelem_array_length);
        list.clear();
        for (int32 c : counts) {
            // Zero is allowed and drops the element at that index from the result.
            if (c < 0)
                frame::user_error(shape_msg::repelem_factor);
            list.push_back(c);
        }
    }
    if (vector_form) {
        // The counts were read into list 0. For a row they have to act on the columns, so a list
        // of 1 goes in front and moves them to dimension 1. Otherwise they stay on the rows and
        // the extra list goes at the end. Both branches leave one list more than working has
        // entries.
        if (working[0] == 1)
            f.lists.insert(f.lists.begin(), std::vector<long>{1});
        else
            f.lists.push_back(std::vector<long>{1});
    }
    return f;
}

// Untrimmed: one entry per factor list.
dim_vec result_dims(const factor_lists& f, const dim_vec& working)
{
    dim_vec d(working.size());
    for (std::size_t k = 0; k < working.size(); ++k) {
        const auto& l = f.lists[k];
        // A single count multiplies the extent: 4 elements with count 3 give 12. A full list is
        // summed instead: counts 2, 0, 3 give an extent of 5.
        if (l.size() == 1) {
            d[k] = shape::mul_size(working[k], l[0]);
        } else {
            d[k] = 0;
            for (long c : l)
                d[k] = shape::add_size(d[k], c);
        }
    }
    // A negative product is the sign that the size cannot be represented. It is tested here,
    // before a result is allocated.
    if (shape::checked_product(d) < 0)
        frame::user_error(shape_msg::too_large);
    return d;
}

// Along each dimension, source index i takes factor(d, i) consecutive result
// indices. The first copy of a block is written by the walk below it, the
// further copies are block moves of that first one.
template <class S> class element_replicator {
public:
    element_replicator(const factor_lists& f, const dim_vec& source, const dim_vec& dims)
        : f_(f), src_(source), dst_(dims), sstride_(shape::column_strides(source)), dstride_(shape::column_strides(dims))
    {
    }

    // Starts at the last dimension and recurses down to the matrix level. Source and result sizes
    // need the same number of entries, at least two.
    void run(const S* src, S* dst) const { walk(static_cast<long>(dst_.size()) - 1, src, dst); }

private:
    // dst is passed by value, so each level advances its own copy while the caller's pointer still
    // marks the start of the block it will repeat.
    void walk(long level, const S* src, S* dst) const
    {
        const std::size_t l = static_cast<std::size_t>(level);
        if (level >= 2) {
            for (long i = 0; i < src_[l]; ++i) {
                const long k = f_.at(l, i);
                if (k == 0)
                    continue;
                walk(level - 1, src + i * sstride_[l], dst);
                // The walk has filled one result slab of dstride_[l] elements. The other k - 1
                // slabs are copied from it, so the source is read once per slab however large k
                // is.
                repeat(dst, dstride_[l], k);
                dst += k * dstride_[l];
            }
            return;
        }
        const long rows = src_[0], out_rows = dst_[0];
        // With one result row, a column is a single element, so a block copy per column would gain
        // nothing. A row source with a row factor above 1 takes the general loop below.
        if (rows == 1 && out_rows == 1) {
            // A row: each element filled straight into its run of columns.
            for (long j = 0; j < src_[1]; ++j)
                for (long t = f_.at(1, j); t > 0; --t)
                    shape::copy_one(*dst++, src[j]);
            return;
        }
        for (long j = 0; j < src_[1]; ++j) {
            const long kc = f_.at(1, j);
            if (kc == 0)
                continue;
            const S* column = src + j * rows;
            S* p = dst;
            for (long i = 0; i < rows; ++i)
                for (long t = f_.at(0, i); t > 0; --t)
                    shape::copy_one(*p++, column[i]);
            // For A = [1 2; 3 4] with factors 3 and 2, the first column is expanded to 1 1 1 3 3
            // 3, copied once behind itself, and dst moves on by 2 * 6 = 12.
            repeat(dst, out_rows, kc);
            dst += kc * out_rows;
        }
    }

    // The first block of len elements copied k - 1 more times behind itself.
    static void repeat(S* block, long len, long k)
    {
        for (long c = 1; c < k; ++c)
            shape::copy_run(block + c * len, block, len);
    }

    // Held by reference, so the lists must outlive the replicator. The size vectors are copies.
    const factor_lists& f_;
    dim_vec src_, dst_, sstride_, dstride_;
};

void repelem_dense(const zo_obj& a, Outs& out, const factor_lists& f, const dim_vec& source, const dim_vec& full)
{
    dim_vec dims = full;
    shape::trim_trailing_ones(dims);
    // An empty result is returned as created: a struct array gets no fields.
    zo_obj r = shape::make_like(a, dims);
    if (shape::checked_product(full) > 0)
        shape::for_each_storage(a, r, [&](const auto* s, auto* d) {
            using S = std::remove_const_t<std::remove_pointer_t<decltype(s)>>;
            // Takes the untrimmed sizes, since the walk needs an entry for each list even where
            // the extent is 1.
            element_replicator<S>(f, source, full).run(s, d);
        });
    frame::write_result(out, 0, std::move(r));
}

// One pass over the stored entries with a table of first result rows; the
// result holds exactly the entries it receives.
template <class T> void repelem_sparse(const zo_obj& a, Outs& out, const factor_lists& f, const dim_vec& full)
{
    dim_vec dims = full;
    shape::trim_trailing_ones(dims);
    if (dims.size() > 2)
        frame::user_error(shape_msg::sparse_output_nd);
    const long nrows = dims[0], ncols = dims[1];
    const auto& s = a.get<sparse_matrix<T>>();
    // Each stored entry grows into a block of row count times column count entries. Summing these
    // first gives the exact storage, so the arrays never grow while being filled.
    long capacity = 0;
    if (nrows > 0 && ncols > 0)
        for (long j = 0; j < s.cols(); ++j)
            for (long e = s.jc()[j]; e < s.jc()[j + 1]; ++e)
                capacity = shape::add_size(capacity, shape::mul_size(f.at(0, s.ir()[e]), f.at(1, j)));
    auto res = std::make_shared<sparse_matrix<T>>(nrows, ncols, capacity);
    if (capacity > 0) {
        // Running sum of the row counts: counts 2, 0, 3 give 0, 2, 2, 5, so source row 2 starts at
        // result row 2.
        std::vector<long> first(static_cast<std::size_t>(s.rows() + 1), 0);
        for (long i = 0; i < s.rows(); ++i)
            first[static_cast<std::size_t>(i + 1)] = first[static_cast<std::size_t>(i)] + f.at(0, i);
        long* jc = res->jc();
        long* ir = res->ir();
        T* pr = res->pr();
        long c = 0, p = 0;
        for (long j = 0; j < s.cols(); ++j) {
            const long g = f.at(1, j);
            // A column with count 0 takes up no result column, so c stays where it is. A column
            // without entries but with a positive count still gets its pointers below.
            if (g == 0)
                continue;
            const long start = p;
            for (long e = s.jc()[j]; e < s.jc()[j + 1]; ++e) {
                const long r = s.ir()[e];
                for (long t = 0; t < f.at(0, r); ++t, ++p) {
                    ir[p] = first[static_cast<std::size_t>(r)] + t;
                    pr[p] = s.pr()[e];
                }
            }
            const long m = p - start;
            jc[c + 1] = p;
            // Copies of a column have the same rows and values and differ only in their end
            // offsets. With start 4, m 3 and g 3 the ends are 7, 10 and 13.
            for (long u = 1; u < g; ++u) {
                std::copy_n(ir + start, m, ir + start + u * m);
                std::copy_n(pr + start, m, pr + start + u * m);
                jc[c + 1 + u] = start + (u + 1) * m;
            }
            p = start + g * m;
            c += g;
        }
        // jce holds the end offset of each column, which is the next entry of jc. jc[0] is not
        // written here and has to be 0 from construction.
        for (long k = 0; k < ncols; ++k)
            res->jce()[k] = jc[k + 1];
    }
    frame::write_result(out, 0, zo_obj(a.type, std::move(res)));
}

} // namespace
} // namespace zenvol
