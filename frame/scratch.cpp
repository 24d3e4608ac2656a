// The pool of scratch blocks kept across calls.
#include "frame/scratch.hpp"

#include <mutex>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "zenvol/memory_checks.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::frame {

namespace {

// Under AddressSanitizer every block goes back at once (keep_released_memory).
constexpr bool keep_blocks = keep_released_memory;

// A request takes the smallest kept block that holds it unless that block is
// far larger (it is kept for a larger request then); at most kept_blocks
// blocks and kept_bytes bytes stay, the oldest going first. A sort of 1e7
// doubles with its index and its team's spare needs about 320 MB at once.
class scratch_pool {
public:
    ~scratch_pool() { release_all(); }
    void* take(std::size_t rounded)
    {
        std::lock_guard<std::mutex> hold(lock_);
        int best = -1;
        for (int k = 0; k < count_; ++k)
            if (kept_[k].bytes >= rounded && fits(kept_[k].bytes, rounded) &&
                (best < 0 || kept_[k].bytes < kept_[best].bytes))
                best = k;
        if (best < 0)
            return nullptr;
        void* p = kept_[best].p;
        total_ -= kept_[best].bytes;
        remove(best);
        return p;
    }
    void keep(void* p, std::size_t rounded) noexcept
    {
        if (!keep_blocks || rounded > kept_bytes) {
            release_large_payload(p, rounded);
            return;
        }
        // The kernel may take the pages back when memory runs short; until
        // then they stay in place for the next user. Small blocks are not
        // worth the call (it costs a few microseconds a huge page here).
        if (rounded >= free_on_pressure)
            (void)madvise(p, rounded, MADV_FREE);
        block dropped[kept_blocks];
        int drops = 0;
        {
            std::lock_guard<std::mutex> hold(lock_);
            while (count_ > 0 && (count_ >= kept_blocks || total_ + rounded > kept_bytes)) {
                dropped[drops++] = kept_[0];
                total_ -= kept_[0].bytes;
                remove(0);
            }
            kept_[count_++] = {p, rounded};
            total_ += rounded;
        }
        for (int k = 0; k < drops; ++k)
            release_large_payload(dropped[k].p, dropped[k].bytes);
    }
    void release_all() noexcept
    {
        block dropped[kept_blocks];
        int drops = 0;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (int k = 0; k < count_; ++k)
                dropped[drops++] = kept_[k];
            count_ = 0;
            total_ = 0;
        }
        for (int k = 0; k < drops; ++k)
            release_large_payload(dropped[k].p, dropped[k].bytes);
    }
    std::size_t bytes() noexcept
    {
        std::lock_guard<std::mutex> hold(lock_);
        return total_;
    }

private:
    struct block {
        void* p = nullptr;
        std::size_t bytes = 0;
    };
    static constexpr int kept_blocks = 24;
    static constexpr std::size_t free_on_pressure = std::size_t(32) << 20;
    static constexpr std::size_t kept_bytes = std::size_t(1) << 30;
    static bool fits(std::size_t block_bytes, std::size_t rounded)
    {
        return block_bytes / 2 <= rounded || block_bytes - rounded <= (std::size_t(32) << 20);
    }
    void remove(int k)
    {
        for (int j = k + 1; j < count_; ++j)
            kept_[j - 1] = kept_[j];
        --count_;
    }

    std::mutex lock_;
    block kept_[kept_blocks];
    int count_ = 0;
    std::size_t total_ = 0;
};

scratch_pool& scratch_blocks()
{
    // Destroyed when the library unloads, its blocks going back to the
    // system: scratch lives only within a call.
    static scratch_pool p;
    return p;
}

} // namespace

void* take_scratch(std::size_t bytes, std::size_t& granted)
{
    if (bytes < scratch_pool_floor) {
        granted = bytes;
        return ::operator new(bytes);
    }
    const std::size_t rounded = scratch_granted(bytes);
    if (rounded == 0)
        throw std::bad_alloc();
    void* p = scratch_blocks().take(rounded);
    if (!p)
        p = allocate_large_payload(rounded);
    if (!p) {
        // Short of memory: the kept blocks go back first.
        scratch_blocks().release_all();
        p = allocate_large_payload(rounded);
    }
    if (!p)
        throw std::bad_alloc();
    granted = rounded;
    return p;
}

void give_back_scratch(void* p, std::size_t granted) noexcept
{
    if (!p)
        return;
    if (granted < scratch_pool_floor)
        ::operator delete(p);
    else
        scratch_blocks().keep(p, granted);
}

void release_kept_scratch() noexcept { scratch_blocks().release_all(); }

std::size_t kept_scratch_bytes() noexcept { return scratch_blocks().bytes(); }

void throw_scratch_too_large() { throw std::bad_array_new_length(); }

} // namespace zenvol::frame
