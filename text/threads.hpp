#pragma once
// Team sizes of the loops over independent texts.
#include <omp.h>

#include <algorithm>

#include "frame/loops.hpp"

namespace zenvol::texts {

// One thread per `per_thread` texts (a few hundred microseconds of work each,
// so starting the team pays off), never more than the host allows.
inline int team_size(long n, long per_thread)
{
    const long wanted = n / per_thread;
    return wanted < 2 ? 1 : static_cast<int>(std::min<long>(wanted, frame::team_limit(omp_get_max_threads())));
}

// body(from, to) over pieces of [0, n): on the caller alone when one thread
// does it, else claimed by as many of team_size(n, per_thread) as other work
// leaves cores for. No parallel region is opened for one thread: a region
// allocates its team from the heap, and that large request makes the heap
// merge every small block freed before it (a million texts of the last
// result), so the texts made next took the slow path of the allocator. And
// a team on busy cores kept the caller waiting for members that did not run:
// replace of a million texts took twice its processor time.
template <class Body> void split_texts(long n, long per_thread, Body body)
{
    frame::split_on_team(n, team_size(n, per_thread), std::max(per_thread / 4, 1L), body);
}

} // namespace zenvol::texts
