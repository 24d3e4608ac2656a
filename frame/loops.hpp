#pragma once
// The one loop policy of the library: element loops over contiguous payloads.
//
// A loop runs on a team only when every thread gets enough elements to pay
// for waking the team: the helpers sleep between jobs, and on conversions a
// team of four lost to one thread at 1e5 elements. The team grows with the
// length, never beyond
// omp_get_max_threads() (which honours OMP_NUM_THREADS and the host's
// setting). These are tuning figures, not behaviour: every team gives the
// same result.
//
// On a busy machine a team must not wait for threads that cannot run. A
// parallel region with static shares waits a scheduler's time slice for each
// member that other work keeps off its core: conversions of 1e7 doubles took
// three times one thread's time with eight threads on a machine loaded to 9.
// So the loop is cut into pieces that the caller and the helpers claim as
// they run (frame::share_tasks): a helper that is late finds the work done,
// and the caller waits only for pieces a running helper holds. The kind of
// loop then sets the team:
// - streaming loops (conversions, masks, copies) are bound by memory: past
//   half the processors more threads add no bandwidth.
// - gathering loops (random reads) wait on memory latency: each thread keeps
//   its own loads in flight, up to what omp_get_max_threads() allows.
// Either team is at most the cores that other work leaves free: a helper
// taken off its core while it holds a piece keeps the caller waiting a time
// slice (1e7 random reads, eight threads on a machine running 18 threads:
// the caller waited 64 of 79 ms).
#include <algorithm>

#include <omp.h>

#include "frame/team.hpp"

namespace zenvol::frame {

enum class loop_kind { streaming, gathering };

// Elements each thread of a team is given at least: waking a helper costs
// a few microseconds (at 1e5 elements a team of four lost to one thread).
inline constexpr long elements_per_thread = 65536;
// More threads than this add no bandwidth to a streaming loop: half the
// processors, at least four. Four was the most that helped on eight cores;
// on fifteen, seven threads converted 1e7 doubles a quarter faster than
// four, and scattered 1e7 values into owned parts of A a fifth faster.
inline int streaming_cap()
{
    static const int cap = std::max(4, omp_get_num_procs() / 2);
    return cap;
}
// Element maps (conversions, byte swaps) cost a fraction of a nanosecond an
// element: at 1e6 elements a call takes a quarter of a millisecond, and on a
// virtual machine waking helpers that slept since the last call took longer
// than what they saved (four threads took 1.4 times one thread's time, timed
// call by call against one thread). They get a team from twice this length.
inline constexpr long map_elements_per_thread = long(1) << 19;
// The pieces that the threads claim: small enough that a helper taken off its
// core holds little back, large enough that claiming costs nothing.
inline constexpr long piece_elements = 32768;

// The team that a loop over n elements is worth on free cores: 1 runs it serially.
inline int length_team(long n, loop_kind kind = loop_kind::streaming)
{
    const long wanted = n / elements_per_thread;
    if (wanted < 2)
        return 1;
    const int limit = team_limit(kind == loop_kind::streaming ? streaming_cap() : omp_get_max_threads());
    return static_cast<int>(std::clamp<long>(wanted, 1, std::max(limit, 1)));
}

// The team for a loop over n elements, within the cores free now: 1 runs it serially.
inline int loop_team(long n, loop_kind kind = loop_kind::streaming)
{
    const int team = length_team(n, kind);
    return team > 1 ? std::min(team, free_cores()) : 1;
}

// The pieces that split_on_team cuts n items into: 1 when one call does them all.
inline long team_pieces(long n, int team, int threads, long grain)
{
    if (team <= 1 || threads <= 1 || n < 2 * grain)
        return 1;
    return std::max<long>(team, std::min<long>(n / grain, 1L << 16));
}

// Where piece k of `pieces` consecutive pieces of [0, n) starts: the cut
// depends on the count alone.
inline long piece_start(long n, long pieces, long k) { return n * k / pieces; }

// body(k, from, to) for each piece k of `pieces` over [0, n), claimed by the
// caller and up to threads - 1 helpers.
template <class Body> void split_into_pieces(long n, long pieces, int threads, Body body)
{
    if (pieces <= 1) {
        body(0L, 0L, n);
        return;
    }
    share_tasks(static_cast<int>(pieces), threads,
                [&](int k) { body(long(k), piece_start(n, pieces, k), piece_start(n, pieces, k + 1)); });
}

// body(from, to) over consecutive pieces of [0, n), claimed by the caller and
// up to threads - 1 helpers as they run; pieces of at least `grain` items,
// at least `team` of them. Every item is visited once, by one thread; which
// thread, and in which order the pieces run, is not fixed.
template <class Body> void split_on_team(long n, int team, int threads, long grain, Body body)
{
    split_into_pieces(n, team_pieces(n, team, threads, grain), threads, [&](long, long from, long to) { body(from, to); });
}
// The same cut, shared by as many of the team as there are free cores.
template <class Body> void split_on_team(long n, int team, long grain, Body body)
{
    split_on_team(n, team, team > 1 ? std::min(team, free_cores()) : 1, grain, body);
}

// body(from, to) over [0, n) on the loop's team (a single call [0, n) when
// the loop is too short for one). The cut depends on the length alone; the
// helpers that share it, on the cores free now.
template <class Body> void split_among_team(long n, Body body, loop_kind kind = loop_kind::streaming)
{
    split_on_team(n, length_team(n, kind), piece_elements, body);
}

// body(from, to) over [0, n) for an element map: on the loop's team from
// 2 * map_elements_per_thread elements, as one call [0, n) below that.
template <class Body> void split_map_among_team(long n, Body body)
{
    split_on_team(n, n < 2 * map_elements_per_thread ? 1 : length_team(n), piece_elements, body);
}

// The widest vector instructions of this processor that loops are compiled for.
enum class vector_isa { baseline, avx2, avx512 };

inline vector_isa processor_vectors()
{
    static const vector_isa isa = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
            return vector_isa::avx512;
        return __builtin_cpu_supports("avx2") ? vector_isa::avx2 : vector_isa::baseline;
    }();
    return isa;
}

// kernel() built for one instruction set: a kernel marked always_inline is
// compiled into each form, so its loops vectorise at that width.
template <class Kernel> [[gnu::target("avx2")]] void run_avx2(const Kernel& kernel) { kernel(); }
template <class Kernel> [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void run_avx512(const Kernel& kernel)
{
    kernel();
}

// kernel() in the widest form this processor runs. Only the width of the
// vectors differs: no fused operations, the same IEEE results.
template <class Kernel> void run_widest(const Kernel& kernel)
{
    switch (processor_vectors()) {
    case vector_isa::avx512: run_avx512(kernel); return;
    case vector_isa::avx2: run_avx2(kernel); return;
    default: kernel(); return;
    }
}

// dst[i] = rule(src[i]) for every i, for rules worth vectors wider than the
// baseline's (conversions from floating classes): 2 to 4 times faster there.
template <class To, class From, class Rule> void map_elements_widest(const From* src, To* dst, long n, Rule rule)
{
    split_map_among_team(n, [&](long from, long to) {
        run_widest([&]() __attribute__((always_inline)) {
            // Locals: a byte store could otherwise change what the captures point to.
            const From* s = src;
            To* d = dst;
            const long end = to;
#pragma omp simd
            for (long i = from; i < end; ++i)
                d[i] = rule(s[i]);
        });
    });
}

// dst[i] = rule(src[i]) for every i.
template <class To, class From, class Rule> void map_elements(const From* src, To* dst, long n, Rule rule)
{
    split_map_among_team(n, [&](long from, long to) {
        const From* s = src;
        To* d = dst;
#pragma omp simd
        for (long i = from; i < to; ++i)
            d[i] = rule(s[i]);
    });
}

} // namespace zenvol::frame
