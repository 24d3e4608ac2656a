#pragma once
// The one loop policy of the library: element loops over contiguous payloads.
//
// A loop runs on a team only when every thread gets enough elements to pay
// for waking the team: on conversions (int32 of double, double of int32) a
// team broke even at 3,000 to 64,000 elements, and below that the serial loop
// was up to three times faster. The team grows with the length, never beyond
// omp_get_max_threads() (which honours OMP_NUM_THREADS and the host's
// setting), and stops at the size where the memory bus was saturated. These
// are tuning figures, not behaviour: every team gives the same result.
#include <algorithm>

#include <omp.h>

namespace zenvol::frame {

// Elements each thread of a team is given at least.
inline constexpr long elements_per_thread = 16384;
// More threads than this add no bandwidth to a streaming loop.
inline constexpr int team_cap = 4;

// The team for a loop over n elements: 1 runs it serially.
inline int loop_team(long n)
{
    const long wanted = n / elements_per_thread;
    const int limit = std::min(omp_get_max_threads(), team_cap);
    return static_cast<int>(std::clamp<long>(wanted, 1, std::max(limit, 1)));
}

// body(from, to) on consecutive shares of [0, n), one per thread of the loop's
// team (a single call [0, n) when the loop runs serially).
template <class Body> void split_among_team(long n, Body body)
{
    const int team = loop_team(n);
    if (team <= 1) {
        body(0L, n);
        return;
    }
#pragma omp parallel num_threads(team)
    {
        const long threads = omp_get_num_threads(), t = omp_get_thread_num();
        const long share = n / threads, extra = n % threads;
        const long from = t * share + std::min(t, extra);
        body(from, from + share + (t < extra ? 1 : 0));
    }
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
    split_among_team(n, [&](long from, long to) {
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
    split_among_team(n, [&](long from, long to) {
        const From* s = src;
        To* d = dst;
#pragma omp simd
        for (long i = from; i < to; ++i)
            d[i] = rule(s[i]);
    });
}

} // namespace zenvol::frame
