// The per-thread block that large position lists reuse.
#include "indexing/position_list.hpp"

#include <cstdlib>

#include "zenvol/zenvol.hpp"

namespace zenvol::position_storage {

namespace {

constexpr std::size_t storage_unit = std::size_t(2) << 20;

std::size_t whole_units(std::size_t bytes) { return (bytes + storage_unit - 1) / storage_unit * storage_unit; }

// One kept block and the block last lent out, with their true sizes: a list
// may ask for less than the block it was given.
struct kept_blocks {
    void* kept = nullptr;
    std::size_t kept_bytes = 0;
    void* lent = nullptr;
    std::size_t lent_bytes = 0;
    ~kept_blocks() { std::free(kept); }
};

thread_local kept_blocks blocks;

} // namespace

void* take(std::size_t bytes)
{
    const std::size_t want = whole_units(bytes);
    if (want < bytes)
        throw std::bad_alloc();
    void* p = nullptr;
    std::size_t size = want;
    if (blocks.kept && blocks.kept_bytes >= want) {
        p = blocks.kept;
        size = blocks.kept_bytes;
        blocks.kept = nullptr;
        blocks.kept_bytes = 0;
    } else {
        p = allocate_large_payload(want);
        if (!p)
            throw std::bad_alloc();
    }
    blocks.lent = p;
    blocks.lent_bytes = size;
    return p;
}

void give_back(void* p, std::size_t bytes) noexcept
{
    const std::size_t size = p == blocks.lent ? blocks.lent_bytes : whole_units(bytes);
    if (p == blocks.lent)
        blocks.lent = nullptr;
    if (size > largest_kept || (blocks.kept && blocks.kept_bytes >= size)) {
        std::free(p);
        return;
    }
    std::free(blocks.kept);
    blocks.kept = p;
    blocks.kept_bytes = size;
}

} // namespace zenvol::position_storage
