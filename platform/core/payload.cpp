#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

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
// more than twice as large; at most kept_blocks blocks and kept_bytes bytes
// stay, the oldest going back to the system first.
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
    static constexpr std::size_t kept_blocks = 8;
    static constexpr std::size_t kept_bytes = std::size_t(512) << 20;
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

// Under AddressSanitizer every block goes back at once, so a payload used
// after its release is reported rather than read from a kept block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool reuse_blocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool reuse_blocks = false;
#else
constexpr bool reuse_blocks = true;
#endif
#else
constexpr bool reuse_blocks = true;
#endif

} // namespace

void* allocate_large_payload(std::size_t bytes)
{
    const std::size_t rounded = whole_huge_pages(bytes);
    if (rounded == 0)
        return nullptr;
    if (void* kept = shelf().take(rounded))
        return kept;
    void* p = std::aligned_alloc(huge_page, rounded);
    if (p)
        (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void release_large_payload(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    const std::size_t rounded = whole_huge_pages(bytes);
    if (!reuse_blocks || rounded == 0 || !shelf().keep(p, rounded))
        std::free(p);
}

payload_base::~payload_base() = default;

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
        throw std::invalid_argument("this value is always 1-by-1");
}

void scalar_payload::conservative_resize(const dim_vec& d) { resize(d); }

const dim_vec& void_payload::dims() const { return zero_by_zero; }

} // namespace zenvol
