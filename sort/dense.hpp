#pragma once
// The dense sort frame: the variant's outputs, the cut into slices along the
// sorting dimension, the slice loop on a team of threads, and the choice of
// variant from the options. Included by the files that instantiate a class group.
#include <omp.h>

#include <exception>
#include <type_traits>
#include <vector>

#include "frame/loops.hpp"
#include "sort/orders.hpp"
#include "sort/slice.hpp"
#include "sort/typed.hpp"

namespace zenvol::sorting {

// A vector shared out gets runs of at least this many elements: shorter runs
// cost more to merge than their vector sort saves. The team itself follows
// the library's loop policy (frame/loops.hpp).
inline constexpr long long_run_floor = 50000;

// Logical slices are sorted as int8 values 0 and 1.
template <class T> using slice_element_t = std::conditional_t<std::is_same_v<T, logical>, int8, T>;

// Calls f.template operator()<P, M>() with the variant the options select,
// folded onto the instance whose order is the same.
template <class T, class F> void with_variant(bool ascending, int placement, int method_code, F&& f)
{
    const bool low = placement != 0 && (ascending ? placement == 1 : placement == 2);
    auto pick = [&]<missing P>() {
        switch (method_code) {
        case 1: return f.template operator()<P, canonical_method<T, method::real>>();
        case 0: return f.template operator()<P, canonical_method<T, method::automatic>>();
        default: return f.template operator()<P, canonical_method<T, method::magnitude>>();
        }
    };
    if (low)
        pick.template operator()<canonical_group<T, missing::low>>();
    else
        pick.template operator()<canonical_group<T, missing::high>>();
}

struct slice_geometry {
    long inner = 1, len = 1, outer = 1;
    slice_geometry(const dim_vec& d, long dim)
    {
        for (long k = 0; k < static_cast<long>(d.size()); ++k) {
            if (k < dim)
                inner *= d[k];
            else if (k == dim)
                len = d[k];
            else
                outer *= d[k];
        }
    }
};

// Runs body(thread) on a team, each thread's failure caught and the first
// rethrown on the calling thread once the team is done.
template <class Body> void on_team(int threads, Body body)
{
    std::exception_ptr failure;
#pragma omp parallel num_threads(threads) if (threads > 1)
    {
        try {
            body(omp_get_thread_num());
        } catch (...) {
#pragma omp critical(zv_sort_failure)
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Merges the sorted runs between consecutive bounds pairwise, the pairs of a
// round on the team, until one run is left; returns the buffer holding it.
template <class E, class Before>
E* merge_runs(E* data, E* spare, std::vector<long> bounds, int threads, Before before)
{
    while (bounds.size() > 2) {
        const long runs = static_cast<long>(bounds.size()) - 1, pairs = (runs + 1) / 2;
#pragma omp parallel for schedule(static, 1) num_threads(threads)
        for (long p = 0; p < pairs; ++p) {
            // A last run without a partner is merged with nothing: copied.
            const long a = bounds[2 * p], m = bounds[std::min(2 * p + 1, runs)], e = bounds[std::min(2 * p + 2, runs)];
            std::merge(data + a, data + m, data + m, data + e, spare + a, before);
        }
        std::vector<long> next;
        for (long k = 0; k <= runs; k += 2)
            next.push_back(bounds[k]);
        if (runs % 2 != 0)
            next.push_back(bounds[runs]);
        std::swap(data, spare);
        bounds = std::move(next);
    }
    return data;
}

// One long slice (a vector) cut into a run per thread, each sorted by the
// slice sorter, then merged. With the index, equal values are merged in
// position order, so B and I are those of the one-thread sort; without it
// equal values that differ may come either way, as there.
template <class T, missing P, method M>
void sort_long_slice(const T* src, long len, T* dst, double* idx, bool ascending, int threads)
{
    const sort_less<T, P, M> less;
    auto lt = [&](const T& x, const T& y) { return ascending ? less(x, y) : less(y, x); };
    const order_without_index<T, P, M> arrangement{ascending};
    std::vector<long> bounds;
    for (int k = 0; k <= threads; ++k)
        bounds.push_back(len * k / threads);
    if (!idx) {
        raw_buffer<T> spare;
        spare.resize(static_cast<std::size_t>(len));
        on_team(threads, [&](int k) {
            slice_scratch s;
            std::copy(src + bounds[k], src + bounds[k + 1], dst + bounds[k]);
            sort_slice<T, P, M>(dst + bounds[k], bounds[k + 1] - bounds[k], nullptr, ascending, false, s);
        });
        const T* sorted = merge_runs(dst, spare.data(), bounds, threads, arrangement);
        if (sorted != dst)
            std::copy(sorted, sorted + len, dst);
        return;
    }
    raw_buffer<std::int64_t> order, spare;
    order.resize(static_cast<std::size_t>(len));
    spare.resize(static_cast<std::size_t>(len));
    on_team(threads, [&](int k) {
        slice_scratch s;
        const long from = bounds[k], n = bounds[k + 1] - from;
        // With the index the values are only read.
        sort_slice<T, P, M>(const_cast<T*>(src) + from, n, order.data() + from, ascending, true, s);
        for (long t = from; t < from + n; ++t)
            order[t] += from;
    });
    const std::int64_t* sorted = merge_runs(order.data(), spare.data(), bounds, threads,
                                            [&](std::int64_t x, std::int64_t y) {
                                                return lt(src[x], src[y]) || (!lt(src[y], src[x]) && x < y);
                                            });
#pragma omp parallel for schedule(static) num_threads(threads)
    for (long t = 0; t < len; ++t) {
        dst[t] = src[sorted[t]];
        idx[t] = static_cast<double>(sorted[t] + 1);
    }
}

// Sorts every slice of a into b (and index): a static share of the slices per
// thread, each thread with its own buffers. B and I never depend on the team.
template <class T, missing P, method M>
void sort_parallel_driver(const matrix<T>& a, long dim, matrix<T>& b, matrix<double>* index, bool ascending)
{
    using S = slice_element_t<T>;
    const slice_geometry g(a.dims(), dim);
    const long slices = g.inner * g.outer, len = g.len, inner = g.inner;
    if (slices == 0 || len == 0)
        return;
    const bool want_index = index != nullptr;
    const T* src_all = a.data();
    T* dst_all = b.data();
    double* idx_all = want_index ? index->data() : nullptr;
    if constexpr (std::is_same_v<S, T> && std::is_arithmetic_v<T>) {
        // A vector: its one slice shared out. Each run is kept long enough
        // for the vector sort to pay off.
        const int runs = static_cast<int>(std::min<long>(frame::loop_team(len), len / long_run_floor));
        if (slices == 1 && runs > 1) {
            sort_long_slice<T, P, M>(src_all, len, dst_all, idx_all, ascending, runs);
            return;
        }
    }
    const int threads = slices > 1 ? frame::loop_team(a.numel()) : 1;
    on_team(threads, [&](int) {
        slice_scratch s;
        std::vector<S> values;
        raw_buffer<std::int64_t> positions;
        if (want_index)
            positions.resize(static_cast<std::size_t>(len));
#pragma omp for schedule(static)
        for (long q = 0; q < slices; ++q) {
            const long base = (q / inner) * inner * len + q % inner;
            const T* src = src_all + base;
            T* dst = dst_all + base;
            double* idx = want_index ? idx_all + base : nullptr;
            if constexpr (std::is_same_v<S, T>) {
                if (inner == 1) {
                    // A contiguous slice: sorted where it lands, or read where it is.
                    if (!want_index) {
                        std::copy(src, src + len, dst);
                        sort_slice<S, P, M>(dst, len, nullptr, ascending, false, s);
                    } else {
                        // With the index the values are only read.
                        sort_slice<S, P, M>(const_cast<T*>(src), len, positions.data(), ascending, true, s);
                        for (long t = 0; t < len; ++t) {
                            dst[t] = src[positions[t]];
                            idx[t] = static_cast<double>(positions[t] + 1);
                        }
                    }
                    continue;
                }
            }
            values.clear();
            for (long t = 0; t < len; ++t)
                values.push_back(static_cast<S>(src[t * inner]));
            sort_slice<S, P, M>(values.data(), len, positions.data(), ascending, want_index, s);
            for (long t = 0; t < len; ++t) {
                const S& v = want_index ? values[positions[t]] : values[t];
                if constexpr (std::is_same_v<T, logical>)
                    dst[t * inner] = v != 0;
                else
                    dst[t * inner] = v;
                if (want_index)
                    idx[t * inner] = static_cast<double>(positions[t] + 1);
            }
        }
    });
}

// A fresh output payload of the input's dimensions; plain elements start
// unwritten, since the driver writes every one.
template <class P> std::shared_ptr<P> fresh_payload(const dim_vec& d)
{
    if constexpr (std::is_trivially_copyable_v<typename P::value_type>)
        return std::make_shared<P>(d, uninitialized);
    else
        return std::make_shared<P>(d);
}

// I as a double array of the input's dimensions in slot 1, when asked for.
inline matrix<double>* index_output(Outs& out, const dim_vec& d)
{
    if (out.size() < 2)
        return nullptr;
    *out[1] = zo_obj(tc_double, fresh_payload<matrix<double>>(d));
    return &out[1]->get<matrix<double>>();
}

template <class T, missing P, method M> void sort_variant(const zo_obj& a, Outs& out, long dim, bool ascending)
{
    const matrix<T>& in = a.get<matrix<T>>();
    matrix<double>* index = index_output(out, in.dims());
    *out[0] = zo_obj(a.type, fresh_payload<matrix<T>>(in.dims()));
    sort_parallel_driver<T, P, M>(in, dim, out[0]->get<matrix<T>>(), index, ascending);
}

template <class T> void sort_dense_typed(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method)
{
    with_variant<T>(ascending, placement, method, [&]<missing P, sorting::method M>() {
        sort_variant<T, P, M>(a, out, dim, ascending);
    });
}

} // namespace zenvol::sorting

#include "sort/instances.hpp"

// One class's dispatcher and the variant instances it reaches.
#define ZV_SORT_DENSE_CLASS(T) ZV_SORT_DEFINE(T, sort_dense_typed<T>)
