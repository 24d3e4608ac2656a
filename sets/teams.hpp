#pragma once
// The team of the set kernels' passes over items that wait on memory each
// of their own: lookups in a table larger than the caches, stores to where
// the items stand. Pieces of the items on several cores wait at once, where
// a pass that streams through memory gains little from more threads.
#include <algorithm>

#include "frame/team.hpp"

namespace zenvol::sets {

// The threads a pass over n items is shared by: one below item_team_from,
// else the team within the cores other work leaves free. At 1e5 items a
// pass takes a few hundred microseconds, and a helper that wakes late (on
// a busy machine) costs about what it saves: there the team lost as often
// as it won, as measured on 3 cores beside other work.
inline constexpr long item_team_from = 131072;
inline constexpr int item_team_cap = 8;
inline int item_team(long n)
{
    return n < item_team_from ? 1 : std::min(frame::team_limit(item_team_cap), frame::free_cores());
}

// body(from, to) over pieces of n items, on the team of item_team(n).
template <class Body> void share_items(long n, Body&& body)
{
    frame::share_range(n, item_team_from / 4, item_team(n), body);
}

} // namespace zenvol::sets
