#pragma once
// The sparse sort frame: every column's stored entries ordered by the slice
// sorter of the element class, its implicit zeros one block of rows where
// zero belongs in that order. The result is written in compressed form with
// the input's column counts; rows are sorted through the transpose. Runs on
// the calling thread.
#include <algorithm>

#include "sort/dense.hpp"

namespace zenvol::sorting {

template <class T, missing P, method M>
void sort_sparse_columns(const sparse_matrix<T>& src, sparse_matrix<T>& result, matrix<double>* index,
                         bool ascending)
{
    using S = slice_element_t<T>;
    const long rows = src.rows(), cols = src.cols();
    const long* jc = src.jc();
    const long* ir = src.ir();
    const T* pr = src.pr();
    long* rir = result.ir();
    T* rpr = result.pr();
    std::copy_n(jc, cols + 1, result.jc());
    long widest = 0;
    for (long c = 0; c < cols; ++c)
        widest = std::max(widest, jc[c + 1] - jc[c]);
    std::vector<S> values;
    std::vector<std::int64_t> order;
    values.reserve(static_cast<std::size_t>(widest));
    order.reserve(static_cast<std::size_t>(widest));
    slice_scratch s;
    const sort_less<S, P, M> less;
    for (long c = 0; c < cols; ++c) {
        const long b = jc[c], n = jc[c + 1] - b, z = rows - n;
        values.assign(pr + b, pr + b + n);
        sort_slice<S, P, M>(values, order, ascending, true, s);
        // Ascending, the values that order before zero lead; descending, those that do not.
        long lead = 0;
        while (lead < n && less(values[order[lead]], S(0)) == ascending)
            ++lead;
        double* idx = index ? index->data() + c * rows : nullptr;
        for (long k = 0; k < n; ++k) {
            const long row = k < lead ? k : z + k;
            rir[b + k] = row;
            rpr[b + k] = static_cast<T>(values[order[k]]);
            if (idx)
                idx[row] = static_cast<double>(ir[b + order[k]] + 1);
        }
        if (idx) {
            // The zero block lists the rows that store nothing, increasing;
            // stored rows ascend, so one walk finds them.
            long q = 0, placed = 0;
            for (long r = 0; r < rows && placed < z; ++r) {
                if (q < n && ir[b + q] == r)
                    ++q;
                else
                    idx[lead + placed++] = static_cast<double>(r + 1);
            }
        }
    }
    for (long c = 0; c < cols; ++c)
        result.jce()[c] = jc[c + 1];
}

template <class T, missing P, method M> void sort_sparse_variant(const zo_obj& a, Outs& out, long dim, bool ascending)
{
    const sparse_matrix<T>& in = a.get<sparse_matrix<T>>();
    matrix<double>* index = index_output(out, in.dims());
    if (dim == 0) {
        auto result = std::make_shared<sparse_matrix<T>>(in.rows(), in.cols(), in.nnz());
        sort_sparse_columns<T, P, M>(in, *result, index, ascending);
        *out[0] = zo_obj(a.type, result);
        return;
    }
    const sparse_matrix<T> at = in.transpose();
    sparse_matrix<T> sorted(at.rows(), at.cols(), at.nnz());
    matrix<double> by_column(index ? at.dims() : dim_vec{0, 0});
    sort_sparse_columns<T, P, M>(at, sorted, index ? &by_column : nullptr, ascending);
    if (index) {
        const long rows = in.rows(), cols = in.cols();
        double* to = index->data();
        const double* from = by_column.data();
        for (long c = 0; c < cols; ++c)
            for (long r = 0; r < rows; ++r)
                to[c * rows + r] = from[r * cols + c];
    }
    *out[0] = zo_obj(a.type, std::make_shared<sparse_matrix<T>>(sorted.transpose()));
}

template <class T> void sort_sparse_typed(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method)
{
    with_variant<T>(ascending, placement, method, [&]<missing P, sorting::method M>() {
        sort_sparse_variant<T, P, M>(a, out, dim, ascending);
    });
}

} // namespace zenvol::sorting

#define ZV_SORT_SPARSE_CLASS(T) ZV_SORT_DEFINE(sparse_matrix<T>, sort_sparse_typed<T>)
