#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

#include "zenvol/host_messages.hpp"
#include "zenvol/memory_checks.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

dim_vec normalise_dims(dim_vec d)
{
    if (d.empty())
        return dim_vec{1, 1};
    for (long& x : d)
        if (x < 0)
            x = 0;
    if (d.size() == 1)
        d.push_back(1);
    while (d.size() > 2 && d.back() == 1)
        d.pop_back();
    return d;
}

long dims_product(const dim_vec& d)
{
    long n = 1;
    bool zero = false;
    for (long x : d)
        zero = zero || x == 0;
    if (zero)
        return 0;
    for (long x : d) {
        if (x < 0)
            return 0;
        if (n > std::numeric_limits<long>::max() / x)
            throw std::length_error("array size exceeds the representable range");
        n *= x;
    }
    return n;
}

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

// Whole huge pages: the last one is backed like the others. 0 when the
// count does not fit.
std::size_t whole_huge_pages(std::size_t bytes)
{
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    return rounded < bytes ? 0 : rounded;
}

// Freed blocks kept for reuse, each of a whole number of huge pages. A
// request takes the smallest kept block that holds it, if that block is not
// more than twice as large. The shelf is bounded by bytes: a set operation
// of 1e7 elements returns its outputs and its dropped scratch, a dozen
// blocks at once, and a shelf of a few blocks sent most of them back to the
// system only for the next call to fault them in afresh. At most kept_bytes
// stay, the oldest going back first; kept_blocks only bounds the table.
class block_shelf {
public:
    block_shelf() { shelf_.reserve(kept_blocks + 1); }

    void* take(std::size_t rounded)
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::size_t best = shelf_.size();
        for (std::size_t k = 0; k < shelf_.size(); ++k)
            if (shelf_[k].bytes >= rounded && shelf_[k].bytes / 2 <= rounded &&
                (best == shelf_.size() || shelf_[k].bytes < shelf_[best].bytes))
                best = k;
        if (best == shelf_.size())
            return nullptr;
        void* p = shelf_[best].p;
        total_ -= shelf_[best].bytes;
        shelf_.erase(shelf_.begin() + static_cast<long>(best));
        return p;
    }
    // False when the block is too large to keep; it is then the caller's to free.
    bool keep(void* p, std::size_t rounded) noexcept
    {
        if (rounded > kept_bytes)
            return false;
        // As in the scratch pool: the kernel may take a large block's pages
        // back when memory runs short (they then read as zeros, and a payload
        // from the shelf is unwritten); until then they stay for the next one.
        if (rounded >= free_on_pressure)
            (void)madvise(p, rounded, MADV_FREE);
        std::vector<void*> dropped;
        {
            std::lock_guard<std::mutex> hold(lock_);
            while (!shelf_.empty() && (shelf_.size() >= kept_blocks || total_ + rounded > kept_bytes)) {
                dropped.push_back(shelf_.front().p);
                total_ -= shelf_.front().bytes;
                shelf_.erase(shelf_.begin());
            }
            shelf_.push_back({p, rounded});
            total_ += rounded;
        }
        for (void* q : dropped)
            std::free(q);
        return true;
    }

private:
    struct block {
        void* p;
        std::size_t bytes;
    };
    static constexpr std::size_t kept_blocks = 64;
    static constexpr std::size_t kept_bytes = std::size_t(2) << 30;
    static constexpr std::size_t free_on_pressure = std::size_t(32) << 20;
    std::mutex lock_;
    std::vector<block> shelf_; // reserved in advance: keep() never allocates
    std::size_t total_ = 0;
};

block_shelf& shelf()
{
    // Never destroyed: payloads may be released while the process exits.
    static block_shelf* s = new block_shelf;
    return *s;
}

// Kept blocks serve again, except under AddressSanitizer (see
// keep_released_memory); the same holds for the small blocks below.
constexpr bool reuse_blocks = keep_released_memory;

// Small blocks by size class, 8 bytes apart. Each thread pops and pushes its
// own free lists without a lock; a block freed on another thread joins that
// thread's lists, which is harmless as every block of a class is alike. An
// empty list takes the next block of its class's current run, a stretch cut
// from the thread's slab. Slabs are whole huge pages (a million small values
// fault in a few hundred pages, not tens of thousands) and are never
// returned, so the blocks of a released cell serve the next one in place.
// Each slab of a thread is twice the last, up to a cap: a first large result
// takes a few slabs rather than a hundred, and pages nobody touches are
// never faulted in.
constexpr std::size_t small_grain = 8;
constexpr std::size_t small_classes = small_block_bytes / small_grain;
constexpr std::size_t first_slab_bytes = huge_page;
constexpr std::size_t largest_slab_bytes = std::size_t(64) << 20;
constexpr std::size_t run_bytes = std::size_t(64) << 10;

struct small_lists {
    void* head[small_classes];
    char* next[small_classes];
    char* end[small_classes];
    char* slab;
    char* slab_end;
    std::size_t last_slab_bytes;
};

// Zero-initialised and trivially destructible: no guard, nothing to run at thread exit.
thread_local small_lists lists;

std::atomic<std::size_t> run_bytes_cut{0};

// Memory of whole huge pages, offered to the kernel as such; null when there is none.
void* fresh_huge_pages(std::size_t rounded)
{
    void* p = std::aligned_alloc(huge_page, rounded);
    if (p)
        (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

// A new run for class k; runs start 16-aligned, so a class of a multiple of
// 16 bytes gives 16-aligned blocks.
void new_run(small_lists& l, std::size_t k, std::size_t size)
{
    const std::size_t run = run_bytes / size * size;
    if (static_cast<std::size_t>(l.slab_end - l.slab) < run) {
        const std::size_t bytes =
            l.last_slab_bytes ? std::min(2 * l.last_slab_bytes, largest_slab_bytes) : first_slab_bytes;
        char* slab = static_cast<char*>(fresh_huge_pages(bytes));
        if (!slab)
            throw std::bad_alloc();
        l.slab = slab;
        l.slab_end = slab + bytes;
        l.last_slab_bytes = bytes;
    }
    l.next[k] = l.slab;
    l.end[k] = l.slab + run;
    l.slab += (run + 15) / 16 * 16;
    run_bytes_cut.fetch_add(run, std::memory_order_relaxed);
}

} // namespace

namespace {

// A block of class k when its free list is empty: the next one of the class's run.
[[gnu::noinline]] void* allocate_from_run(small_lists& l, std::size_t k)
{
    const std::size_t size = (k + 1) * small_grain;
    if (l.next[k] == l.end[k])
        new_run(l, k, size);
    void* p = l.next[k];
    l.next[k] += size;
    return p;
}

} // namespace

void* allocate_small(std::size_t bytes)
{
    if (!reuse_blocks || bytes == 0 || bytes > small_block_bytes)
        return ::operator new(bytes);
    const std::size_t k = (bytes - 1) / small_grain;
    small_lists& l = lists;
    if (void* p = l.head[k]) {
        void* next = *static_cast<void**>(p);
        l.head[k] = next;
        // The blocks of a released result lie far apart in the list's order
        // and out of the caches: the next one is fetched now, so that the
        // next value of the class does not wait for it (a prefetch of null
        // does nothing).
        __builtin_prefetch(next, 1);
        return p;
    }
    return allocate_from_run(l, k);
}

void release_small(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (!reuse_blocks || bytes == 0 || bytes > small_block_bytes) {
        ::operator delete(p);
        return;
    }
    const std::size_t k = (bytes - 1) / small_grain;
    small_lists& l = lists;
    *static_cast<void**>(p) = l.head[k];
    l.head[k] = p;
}

namespace internal {

std::size_t small_run_bytes() noexcept { return run_bytes_cut.load(std::memory_order_relaxed); }

} // namespace internal

void* payload_base::operator new(std::size_t bytes)
{
    // Whole multiples of 16: a payload may hold members aligned as malloc's.
    return allocate_small((bytes + 15) / 16 * 16);
}

void payload_base::operator delete(void* p, std::size_t bytes) noexcept { release_small(p, (bytes + 15) / 16 * 16); }

void* allocate_large_payload(std::size_t bytes)
{
    const std::size_t rounded = whole_huge_pages(bytes);
    if (rounded == 0)
        return nullptr;
    if (void* kept = shelf().take(rounded))
        return kept;
    return fresh_huge_pages(rounded);
}

void release_large_payload(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    const std::size_t rounded = whole_huge_pages(bytes);
    if (!reuse_blocks || rounded == 0 || !shelf().keep(p, rounded))
        std::free(p);
}

namespace internal {

std::atomic<const payload_shape*> wide_shapes[wide_rows][wide_cols];
std::atomic<const payload_shape*> tall_shapes[wide_cols][wide_rows];

const payload_shape* make_shared_shape(long r, long c) noexcept
{
    std::atomic<const payload_shape*>* slot = nullptr;
    if (r >= 0 && c >= 0 && r < wide_rows && c < wide_cols)
        slot = &wide_shapes[r][c];
    else if (r >= 0 && c >= 0 && c < wide_rows && r < wide_cols)
        slot = &tall_shapes[r][c];
    else
        return nullptr;
    const payload_shape* s = slot->load(std::memory_order_acquire);
    if (s)
        return s;
    try {
        auto* made = new payload_shape{dim_vec{r, c}, dim_vec{1, r}, true};
        if (slot->compare_exchange_strong(s, made, std::memory_order_acq_rel, std::memory_order_acquire))
            return made;
        delete made;
        return s;
    } catch (...) {
        return nullptr; // the caller makes its own record
    }
}

} // namespace internal

const payload_shape& empty_shape() noexcept
{
    // Never destroyed: payloads may be released while the process exits.
    static const payload_shape* e = new payload_shape{dim_vec{0, 0}, dim_vec{1, 0}, true};
    return *e;
}

payload_base::~payload_base() = default;

long payload_base::folded_cols() const
{
    const dim_vec& d = dims();
    if (d.size() <= 2)
        return d.size() < 2 ? 1 : d[1];
    return dims_product(dim_vec(d.begin() + 1, d.end()));
}

long payload_base::pages() const
{
    const dim_vec& d = dims();
    long p = 1;
    for (std::size_t k = 2; k < d.size(); ++k)
        p *= d[k];
    return p;
}

namespace {
const dim_vec one_by_one{1, 1};
const dim_vec zero_by_zero{0, 0};
} // namespace

const dim_vec& scalar_payload::dims() const { return one_by_one; }

void scalar_payload::resize(const dim_vec& d)
{
    if (dims_product(normalise_dims(d)) != 1)
        throw std::invalid_argument(internal::host_text("该类值只能为 1×1，无法改变大小。"));
}

void scalar_payload::conservative_resize(const dim_vec& d) { resize(d); }

const dim_vec& void_payload::dims() const { return zero_by_zero; }

} // namespace zenvol
