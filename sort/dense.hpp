#pragma once
// The dense sort frame: the variant's outputs, the cut into slices along the
// sorting dimension, the slice loop on a team of threads, and the choice of
// variant from the options. Included by the files that instantiate a class group.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "frame/loops.hpp"
#include "frame/scratch.hpp"
#include "sort/orders.hpp"
#include "sort/slice.hpp"
#include "sort/typed.hpp"

namespace zenvol::sorting {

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

// Sorts every slice of a into b (and index): the slices cut into pieces that
// the threads claim as they run (frame::share_tasks), each piece with its own
// buffers. A single slice (a vector) is
// sorted by one thread whose key sorts and passes over the keys take the
// team where that pays. B and I never depend on the team.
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
    // Texts are sorted on this thread: a text a helper copied would be freed into the helper's arena.
    const int team = std::is_trivially_copyable_v<T> && slices > 1 ? frame::length_team(a.numel()) : 1;
    const long pieces = team > 1 ? std::min<long>(slices, 4L * team) : 1;
    frame::share_tasks(static_cast<int>(pieces), team > 1 ? frame::loop_team(a.numel()) : 1, [&](int piece) {
        slice_scratch s;
        std::vector<S> values;
        frame::scratch<std::int64_t> positions;
        if (want_index)
            positions.resize(static_cast<std::size_t>(len));
        for (long q = slices * piece / pieces, end = slices * (piece + 1) / pieces; q < end; ++q) {
            const long base = (q / inner) * inner * len + q % inner;
            const T* src = src_all + base;
            T* dst = dst_all + base;
            double* idx = want_index ? idx_all + base : nullptr;
            if constexpr (std::is_same_v<S, T>) {
                if (inner == 1) {
                    // A contiguous slice: sorted where it lands, or read where it is.
                    if (!want_index) {
                        sort_slice_into<S, P, M>(src, dst, len, ascending, s);
                    } else if (!sort_slice_to_outputs<S, P, M>(src, len, dst, idx, ascending, s)) {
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
