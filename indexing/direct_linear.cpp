// One pass per subscript: checked, converted and used at once.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "frame/dispatch.hpp"
#include "frame/intrinsics.hpp"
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
    }, frame::loop_kind::gathering);
    return bad.load() == 0;
}

// Whether every s[k] is a position in [1, limit]: one vectorised pass.
bool all_positions(const double* s, long n, long limit)
{
    std::atomic<int> bad{0};
    const double_positions reader(limit);
    frame::split_among_team(n, [&](long from, long to) {
        frame::run_widest([&]() __attribute__((always_inline)) {
            const double* p = s;
            const long end = to;
            int b = 0;
#pragma omp simd reduction(| : b)
            for (long k = from; k < end; ++k)
                b |= !reader.accepts(p[k]);
            if (b)
                bad.store(1, std::memory_order_relaxed);
        });
    });
    return bad.load() == 0;
}

// Asks for the line at p to be brought in for writing.
inline void prefetch_for_writing(const void* p)
{
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

// Measured on random subscripts: a destination up to a few megabytes takes
// the stores fastest as they come; beyond that, asking 32 stores ahead for
// the line gains up to a fifth; beyond the last-level cache, threads that
// each own a part of the destination gain two to three times. With 512-bit
// vectors, a team of four or more that each own a part, reading eight
// subscripts at a time and storing the ones they own with one masked scatter,
// gains a fifth at half a megabyte and two times from a few megabytes on
// (one or two threads scatter slower than they store one by one).
constexpr std::size_t store_ahead_bytes = std::size_t(4) << 20;
constexpr std::size_t owned_parts_bytes = std::size_t(24) << 20;
constexpr long store_lookahead = 32;
constexpr int vector_owners = 4;
constexpr std::size_t vector_owners_bytes = std::size_t(512) << 10;

template <class T> inline constexpr bool scatters_in_vectors = std::is_trivially_copyable_v<T> && (sizeof(T) == 8 || sizeof(T) == 4);

// Eight subscripts as positions relative to lo, and in `mine` those in
// [lo, lo + span) (from = offset + lo, width = span, as vectors).
[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::always_inline]] inline __m512i
owned_positions(const double* s, __m512i from, __m512i width, __mmask8& mine)
{
    const __m512d bias = _mm512_set1_pd(double_positions::two_52);
    const __m512i p = _mm512_sub_epi64(_mm512_castpd_si512(_mm512_add_pd(_mm512_loadu_pd(s), bias)), from);
    mine = _mm512_cmplt_epu64_mask(p, width);
    return p;
}

// The part [lo, lo + span) of dst[s[k] - 1] = v[k] (v[0] when scalar), eight
// subscripts at a time; returns how many subscripts it went through. Stores
// of one scatter to one position land in lane order, so the last k wins.
template <class T>
[[gnu::target("avx512f,avx512dq,avx512vl")]] long scatter_owned_avx512(T* dst, long lo, long span, const double* s,
                                                                        long n, const T* v, bool scalar)
{
    const __m512i from = _mm512_set1_epi64(static_cast<long long>(double_positions::offset + static_cast<unsigned long>(lo)));
    const __m512i width = _mm512_set1_epi64(span);
    void* const base = dst + lo;
    __mmask8 mine;
    long k = 0;
    if constexpr (sizeof(T) == 8) {
        long long one;
        std::memcpy(&one, v, 8);
        const __m512i same = _mm512_set1_epi64(one);
        for (; k + 8 <= n; k += 8) {
            const __m512i p = owned_positions(s + k, from, width, mine);
            if (mine)
                _mm512_mask_i64scatter_epi64(base, mine, p, scalar ? same : _mm512_loadu_si512(v + k), 8);
        }
    } else {
        int one;
        std::memcpy(&one, v, 4);
        const __m256i same = _mm256_set1_epi32(one);
        for (; k + 8 <= n; k += 8) {
            const __m512i p = owned_positions(s + k, from, width, mine);
            if (mine)
                _mm512_mask_i64scatter_epi32(base, mine, p,
                                             scalar ? same : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k)), 4);
        }
    }
    return k;
}

// dst[s[k] - 1] = v[k] (or v[0] for every k), in the order of s: a repeated
// position keeps its last value, as the general assignment does. Every s[k]
// is a position in [1, limit] already.
template <class T> void scatter_checked(T* dst, long limit, const double* s, long n, const T* v, bool scalar)
{
    const std::size_t bytes = static_cast<std::size_t>(limit) * sizeof(T);
    bool vectors = false;
    if constexpr (scatters_in_vectors<T>)
        vectors = bytes >= vector_owners_bytes && frame::processor_vectors() == frame::vector_isa::avx512 &&
                  frame::loop_team(n) >= vector_owners;
    const int team = vectors || bytes >= owned_parts_bytes ? frame::loop_team(n) : 1;
    if (team > 1) {
        // Each part reads every subscript in order and writes those of its
        // own share of dst: the last value for a position wins as serially.
        // The parts are claimed as the helpers run (frame::share_tasks).
        frame::share_tasks(team, team, [&](int part) {
            const long threads = team, t = part;
            const long lo = limit / threads * t + std::min(t, limit % threads);
            const unsigned long span = static_cast<unsigned long>(limit / threads + (t < limit % threads ? 1 : 0));
            T elsewhere{};
            T* const d = dst;
            long k = 0;
            if constexpr (scatters_in_vectors<T>)
                if (vectors)
                    k = scatter_owned_avx512(d, lo, static_cast<long>(span), s, n, v, scalar);
            // The lines of its own stores a few ahead are asked for (the
            // others' are not: they would be taken from the thread that
            // owns them).
            auto own = [&](long k2) {
                const long p = double_positions::position(s[k2]);
                return static_cast<unsigned long>(p - lo) < span ? d + p : &elsewhere;
            };
            const long ahead_to = std::max(k, n - store_lookahead);
            for (; k < ahead_to; ++k) {
                prefetch_for_writing(own(k + store_lookahead));
                *own(k) = v[scalar ? 0 : k];
            }
            for (; k < n; ++k)
                *own(k) = v[scalar ? 0 : k];
            asm volatile("" : : "m"(elsewhere));
        });
        return;
    }
    if (bytes < store_ahead_bytes) {
        for (long k = 0; k < n; ++k)
            dst[double_positions::position(s[k])] = v[scalar ? 0 : k];
        return;
    }
    for (long k = 0; k < n; ++k) {
        if (k + store_lookahead < n)
            prefetch_for_writing(dst + double_positions::position(s[k + store_lookahead]));
        dst[double_positions::position(s[k])] = v[scalar ? 0 : k];
    }
}

// A mask read in pieces: each piece's trues are counted, and its last true
// found, in one pass; the elements of A at the trues are then written from
// each piece's offset, every element copied and the write position moved on
// by the mask byte, without a branch (a random mask defeats prediction: the
// list of positions this replaces took 15 ns a selected element at 1e7).
class mask_pieces {
public:
    mask_pieces(const unsigned char* m, long n) : m_(m), n_(n)
    {
        const int team = frame::length_team(n);
        pieces_ = team > 1 ? std::max<long>(team, n / frame::piece_elements) : 1;
        threads_ = team > 1 ? std::min(team, frame::free_cores()) : 1;
        count_.resize(static_cast<std::size_t>(pieces_));
        last_.resize(static_cast<std::size_t>(pieces_));
        each_piece([&](long k, long from, long to) {
            const unsigned char* mask = m_;
            long last = to - 1;
            while (last >= from && !mask[last])
                --last;
            count_[static_cast<std::size_t>(k)] = trues_in(mask, from, last + 1);
            last_[static_cast<std::size_t>(k)] = last;
        });
        for (long k = 0; k < pieces_; ++k) {
            const long c = count_[static_cast<std::size_t>(k)];
            count_[static_cast<std::size_t>(k)] = total_;
            total_ += c;
            last_true_ = std::max(last_true_, last_[static_cast<std::size_t>(k)]);
        }
    }
    long trues() const { return total_; }
    long last_true() const { return last_true_; }

    // dst[0, trues()) = the elements of src at the trues, in order.
    template <class T> void compress(const T* src, T* dst) const
    {
        each_piece([&](long k, long from, long) {
            // Up to the piece's last true only: a write past it would land
            // in the next piece's share of dst.
            const long end = last_[static_cast<std::size_t>(k)] + 1;
            T* d = dst + count_[static_cast<std::size_t>(k)];
            const unsigned char* mask = m_;
            long w = 0;
            for (long j = from; j < end; ++j) {
                d[w] = src[j];
                w += mask[j];
            }
        });
    }

private:
    // The bytes are 0 or 1: summed in vectors, a block at a time, in bytes.
    static long trues_in(const unsigned char* mask, long from, long to)
    {
        long count = 0;
        for (long start = from; start < to; start += 255 * 32) {
            const long end = std::min(to, start + 255 * 32);
            unsigned char lanes[32] = {};
            for (long j = start; j + 32 <= end; j += 32)
#pragma omp simd
                for (int l = 0; l < 32; ++l)
                    lanes[l] = static_cast<unsigned char>(lanes[l] + mask[j + l]);
            for (int l = 0; l < 32; ++l)
                count += lanes[l];
            for (long j = end - (end - start) % 32; j < end; ++j)
                count += mask[j];
        }
        return count;
    }
    template <class Body> void each_piece(Body body) const
    {
        if (pieces_ == 1) {
            body(0L, 0L, n_);
            return;
        }
        frame::share_tasks(static_cast<int>(pieces_), threads_, [&](int k) {
            body(long(k), n_ * k / pieces_, n_ * (k + 1) / pieces_);
        });
    }

    const unsigned char* m_;
    long n_;
    long pieces_ = 1;
    int threads_ = 1;
    std::vector<long> count_, last_; // count_ becomes each piece's offset
    long total_ = 0, last_true_ = -1;
};

// B = A(mask): false when some true lies beyond A (the general reading raises it).
bool direct_mask_read(const zo_obj& a, const zo_obj& s, zo_obj& out)
{
    const payload_base& pa = *a.base();
    const long limit = pa.numel();
    const mask_pieces mask(reinterpret_cast<const unsigned char*>(s.get<matrix<logical>>().data()), s.base()->numel());
    if (mask.last_true() >= limit)
        return false;
    subscript_info shape_of;
    shape_of.rows = pa.rows();
    shape_of.cols = pa.cols();
    shape_of.other_dims = s.base()->dims();
    return frame::dispatch_dense(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            auto* r = new matrix<T>(linear_read_shape(shape_of, mode_logical, mask.trues()), uninitialized);
            zo_obj result(a.type, r);
            mask.compress(a.get<matrix<T>>().data(), r->data());
            out = std::move(result);
            return true;
        },
        [] { return false; });
}

} // namespace

bool direct_linear_read(const zo_obj& a, const zo_obj& s, zo_obj& out)
{
    if (!plain_matrix(a) || a.base()->numel() == 0 || !s.payload || s.base()->numel() == 0)
        return false;
    if (s.type == tc_logical)
        return direct_mask_read(a, s, out);
    if (!plain_subscript(s))
        return false;
    const payload_base& pa = *a.base();
    subscript_info shape_of;
    shape_of.rows = pa.rows();
    shape_of.cols = pa.cols();
    shape_of.other_dims = s.base()->dims();
    const long n = s.base()->numel(), limit = pa.numel();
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
            scatter_checked(written.get<matrix<T>>().data(), limit, subs, n, v.get<matrix<T>>().data(), count == 1);
        },
        [] {});
    return true;
}

} // namespace zenvol
