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

// dst[i] = rule(src[i]) for every i.
template <class To, class From, class Rule> void map_elements(const From* src, To* dst, long n, Rule rule)
{
    const int team = loop_team(n);
#pragma omp parallel for simd schedule(static) num_threads(team) if (parallel : team > 1)
    for (long i = 0; i < n; ++i)
        dst[i] = rule(src[i]);
}

} // namespace zenvol::frame
