// The word set of the set subsystem's services: ismember's hash table over
// words whose hash decides equality.
#include "sets/membership.hpp"
#include "sets/sets.hpp"

namespace zenvol::sets {

struct word_set::table {
    placed_keys keys;
};

word_set::word_set(const std::uint64_t* words, long count)
    : table_(new table{placed_keys(
          count, false, true, [](long, long) { return true; },
          [&](long j, bool&) { return mix_bits(words[j]); })})
{
}

word_set::~word_set() = default;

void word_set::find(const std::uint64_t* words, long n, bool* found) const
{
    table_->keys.search(
        0, n, [](long, long) { return true; }, [&](long i, bool&) { return mix_bits(words[i]); },
        [&](long i, long s) { found[i] = s != 0; });
}

int lookup_team(long n) { return item_team(n); }

} // namespace zenvol::sets
