#pragma once
// Serial against parallel: the lengths where the loop policy changes the
// team, and a run of a check on one thread and then on a team.
#include <omp.h>

#include <algorithm>
#include <vector>

#include "frame/loops.hpp"

namespace zvtest {

// Lengths on either side of every team change of frame::length_team and
// of the element maps' first team, and two short ones.
inline std::vector<long> team_threshold_lengths()
{
    std::vector<long> n{1, 1000};
    for (int team = 2; team <= zenvol::frame::streaming_cap() + 1; ++team)
        for (long d : {-1L, 0L, 1L})
            n.push_back(team * zenvol::frame::elements_per_thread + d);
    // Element maps take a team from a longer length.
    for (long d : {-1L, 1L})
        n.push_back(2 * zenvol::frame::map_elements_per_thread + d);
    return n;
}

// Runs f with one thread, then with the team omp_get_max_threads() allows (at least 4).
template <class F> void one_thread_then_team(F f)
{
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    f();
    omp_set_num_threads(std::max(4, saved));
    f();
    omp_set_num_threads(saved);
}

} // namespace zvtest
