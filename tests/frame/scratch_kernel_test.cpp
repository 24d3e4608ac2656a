// The scratch pool as a standard allocator.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/scratch.hpp"

using namespace zenvol;

namespace {

// A vector on the pool's allocator: a long one gives its block back and the
// next of its size finds it; a grown one keeps its elements; a short one
// comes from the heap.
TEST(ScratchVector, LongVectorsComeBackToThePool)
{
    frame::release_kept_scratch();
    const std::size_t n = std::size_t(1) << 20;
    [[maybe_unused]] const void* first = nullptr;
    {
        frame::scratch_vector<std::int64_t> v(n, 3);
        first = v.data();
        v.push_back(4); // grows into a second block, the first given back
        EXPECT_EQ(v[n - 1], 3);
        EXPECT_EQ(v[n], 4);
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GE(frame::kept_scratch_bytes(), n * sizeof(std::int64_t));
    {
        frame::scratch_vector<std::int64_t> again(n);
        EXPECT_EQ(static_cast<const void*>(again.data()), first);
    }
#endif
    frame::release_kept_scratch();
    EXPECT_EQ(frame::kept_scratch_bytes(), 0u);
    frame::scratch_vector<int> small{1, 2, 3};
    small.insert(small.begin(), 0);
    EXPECT_EQ(small, (frame::scratch_vector<int>{0, 1, 2, 3}));
}

TEST(ScratchVector, GrantedSizes)
{
    EXPECT_EQ(frame::scratch_granted(100), 100u);
    EXPECT_EQ(frame::scratch_granted(frame::scratch_pool_floor + 1), frame::scratch_block_unit);
    EXPECT_EQ(frame::scratch_granted(3 * frame::scratch_block_unit), 3 * frame::scratch_block_unit);
    EXPECT_EQ(frame::scratch_granted(~std::size_t(0) - 5), 0u);
}

} // namespace
