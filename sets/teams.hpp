#pragma once
// The team of the set kernels' passes over items: lookups in a table of B,
// stores to where the items stand, and the passes around a sort (its keys
// made, its runs cut, the first of each run copied out). Pieces of the items
// on several cores wait on memory at once, and a pass whose items the caches
// hold runs on each core at its own speed.
#include <algorithm>
#include <cstdint>

#include "frame/key_sort.hpp"
#include "frame/team.hpp"

namespace zenvol::sets {

// The threads a pass over n items is shared by: one below item_team_from,
// else the team within the cores other work leaves free. Tasks go to the
// helpers that are awake, so a helper that wakes late costs the caller only
// the few microseconds of its wake; a pass of 1e5 items (a hundred
// microseconds and more) gains from the team, and below a few ten thousand
// items the wakes cost what the helpers save.
inline constexpr long item_team_from = 32768;
inline constexpr int item_team_cap = 8;
// The least items of a piece: a helper's wake is worth a few thousand.
inline constexpr long item_grain = 4096;
inline int item_team(long n)
{
    return n < item_team_from ? 1 : std::min(frame::team_limit(item_team_cap), frame::free_cores());
}

// body(from, to) over pieces of n items, on the team of item_team(n).
template <class Body> void share_items(long n, Body&& body)
{
    frame::share_range(n, item_grain, item_team(n), body);
}

// Whether two lists of na and nb items are sorted at once, one on each of
// two threads: where the team runs and each sort would run on one thread
// alone (longer lists are sorted one after the other, each on the sort's team).
inline bool sort_at_once(long na, long nb)
{
    return item_team(na + nb) > 1 &&
           frame::key_sort_team(std::size_t(std::max(na, nb)), sizeof(frame::wide_key)) == 1;
}

// A pass in two rounds over the same pieces, for a pass whose pieces write
// at places that the pieces before them decide (a count, then the writes):
// pieces() of them, body(k, from, to) for piece k.
class item_pieces {
public:
    explicit item_pieces(long n) : n_(n), team_(item_team(n))
    {
        pieces_ = team_ > 1 ? std::max(1L, std::min(4L * team_, n / item_grain)) : 1;
    }
    long pieces() const { return pieces_; }
    long from(long k) const { return n_ * k / pieces_; }
    template <class Body> void run(Body&& body) const
    {
        if (pieces_ == 1) {
            body(0L, 0L, n_);
            return;
        }
        frame::share_tasks(static_cast<int>(pieces_), team_,
                           [&](int k) { body(long(k), from(k), from(k + 1)); });
    }

private:
    long n_;
    int team_;
    long pieces_;
};

} // namespace zenvol::sets
