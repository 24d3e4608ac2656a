// One pass per subscript: checked, converted and used at once.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "frame/dispatch.hpp"
#include "frame/loops.hpp"
#include "indexing/analysis.hpp"
#include "indexing/direct_linear.hpp"
#include "indexing/double_positions.hpp"

namespace zenvol {

namespace {

// A dense array of two dimensions with its data in place.
bool plain_matrix(const zo_obj& v) { return is_dense_code(v.type) && v.payload && v.base()->dims().size() == 2; }

// A real double subscript of at least one element (an empty one takes the general way).
bool plain_subscript(const zo_obj& s) { return s.type == tc_double && s.payload && s.base()->numel() > 0; }

// Subscripts wait on memory when they are random: the element some way ahead
// is asked for early.
constexpr long lookahead = 16;
constexpr std::size_t cached_bytes = std::size_t(1) << 20;

// dst[k] = src[s[k] - 1] for every k; false when some s[k] is not a position
// in [1, limit]. A block of subscripts at a time is checked and converted in
// vectors into positions the first-level cache holds, then copied.
template <class T> bool gather_checked(const T* src, long limit, const double* s, long n, T* dst)
{
    std::atomic<int> bad{0};
    // An A that the caches hold gains nothing from asking ahead.
    const bool ask_ahead = static_cast<std::size_t>(limit) * sizeof(T) > cached_bytes;
    frame::split_among_team(n, [&](long from, long to) {
        frame::run_widest([&]() __attribute__((always_inline)) {
            constexpr long block = 1024;
            long pos[block];
            const double_positions reader(limit);
            const T* a = src;
            int b = 0;
            for (long start = from; start < to; start += block) {
                const long m = std::min(block, to - start);
                const double* x = s + start;
#pragma omp simd reduction(| : b)
                for (long k = 0; k < m; ++k) {
                    const bool ok = reader.accepts(x[k]);
                    b |= !ok;
                    pos[k] = ok ? double_positions::position(x[k]) : 0;
                }
                T* d = dst + start;
                if (ask_ahead)
                    for (long k = 0; k < m; ++k) {
                        if (k + lookahead < m)
                            __builtin_prefetch(a + pos[k + lookahead]);
                        d[k] = a[pos[k]];
                    }
                else
                    for (long k = 0; k < m; ++k)
                        d[k] = a[pos[k]];
            }
            if (b)
                bad.store(1, std::memory_order_relaxed);
        });
    });
    return bad.load() == 0;
}

// Whether every s[k] is a position in [1, limit]: one vectorised pass.
bool all_positions(const double* s, long n, long limit)
{
    int bad = 0;
    const double_positions reader(limit);
    frame::run_widest([&]() __attribute__((always_inline)) {
        const double* p = s;
        int b = 0;
#pragma omp simd reduction(| : b)
        for (long k = 0; k < n; ++k)
            b |= !reader.accepts(p[k]);
        bad = b;
    });
    return bad == 0;
}

// dst[s[k] - 1] = v[k] (or v[0] for every k), in the order of s: a repeated
// position keeps its last value, as the general assignment does. Every s[k]
// is a position already. (Converting a block of positions first, as the
// gather does, measured slower here: the stores do not wait on each other.)
template <class T> void scatter_checked(T* dst, const double* s, long n, const T* v, bool scalar)
{
    for (long k = 0; k < n; ++k) {
        if (k + lookahead < n) {
            const auto ahead = reinterpret_cast<std::uintptr_t>(dst) +
                               static_cast<std::uintptr_t>(double_positions::position(s[k + lookahead])) * sizeof(T);
            // A rejected subscript would give some address: a prefetch never faults on one.
            __builtin_prefetch(reinterpret_cast<const void*>(ahead), 1);
        }
        dst[double_positions::position(s[k])] = v[scalar ? 0 : k];
    }
}

} // namespace

bool direct_linear_read(const zo_obj& a, const zo_obj& s, zo_obj& out)
{
    if (!plain_matrix(a) || !plain_subscript(s))
        return false;
    const payload_base& pa = *a.base();
    subscript_info shape_of;
    shape_of.rows = pa.rows();
    shape_of.cols = pa.cols();
    shape_of.other_dims = s.base()->dims();
    const long n = s.base()->numel(), limit = pa.numel();
    if (limit == 0)
        return false;
    const double* subs = s.get<matrix<double>>().data();
    return frame::dispatch_dense(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            auto* r = new matrix<T>(linear_read_shape(shape_of, mode_numeric, n), uninitialized);
            zo_obj result(a.type, r);
            if (!gather_checked(a.get<matrix<T>>().data(), limit, subs, n, r->data()))
                return false;
            out = std::move(result);
            return true;
        },
        [] { return false; });
}

bool direct_linear_assign(working_target& target, const zo_obj& s, const V& value, const zo_obj& input0)
{
    const zo_obj& a = target.value();
    const zo_obj& v = *value;
    // A value that is input 0 itself is copied by the general way first.
    if (&v == &input0 || v.type != a.type || !plain_matrix(a) || !plain_matrix(v) || !plain_subscript(s))
        return false;
    const long n = s.base()->numel(), limit = a.base()->numel(), count = v.base()->numel();
    if (limit == 0 || (count != n && count != 1))
        return false;
    const double* subs = s.get<matrix<double>>().data();
    if (!all_positions(subs, n, limit))
        return false;
    // Writing may copy a shared payload; the value's own payload is then another one.
    zo_obj& written = target.detach();
    frame::dispatch_dense(
        written.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            scatter_checked(written.get<matrix<T>>().data(), subs, n, v.get<matrix<T>>().data(), count == 1);
        },
        [] {});
    return true;
}

} // namespace zenvol
