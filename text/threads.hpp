#pragma once
// Team sizes of the loops over independent texts.
#include <omp.h>

#include <algorithm>

namespace zenvol::texts {

// One thread per `per_thread` texts (a few hundred microseconds of work each,
// so starting the team pays off), never more than the host allows.
inline int team_size(long n, long per_thread)
{
    const long wanted = n / per_thread;
    return wanted < 2 ? 1 : static_cast<int>(std::min<long>(wanted, omp_get_max_threads()));
}

} // namespace zenvol::texts
