#pragma once
// Scratch storage that lives across calls: the keys, words and orders of the
// sorts and set operations. Memory new to the process is dear here (a 1e7
// sort spent most of its time in the first stores into a freshly grown
// vector), so a large block goes back to a small pool when its user is done
// and the next call of any builtin takes it again, its pages in place.
// Elements start unwritten: every user writes before it reads.
//
// The pool hands its kept blocks back to the system under memory pressure:
// the kernel may reclaim their pages whenever it needs them (a page it took
// back reads as zeros, which no user reads), and a failed allocation empties
// the pool before it tries again.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace zenvol::frame {

// Raw blocks of the pool: take() gives at least `bytes` (the true size in
// `granted`), give_back() returns it with that size. Requests below
// scratch_pool_floor come from the heap; above it the heap would map fresh
// pages for each call and trim them after it.
void* take_scratch(std::size_t bytes, std::size_t& granted);
void give_back_scratch(void* p, std::size_t granted) noexcept;
// Every kept block back to the system.
void release_kept_scratch() noexcept;
// Bytes the pool keeps now (for the tests).
std::size_t kept_scratch_bytes() noexcept;
[[noreturn]] void throw_scratch_too_large();

inline constexpr std::size_t scratch_pool_floor = std::size_t(64) << 10;
// Pool blocks are whole multiples of this.
inline constexpr std::size_t scratch_block_unit = std::size_t(2) << 20;

// The size take_scratch grants for a request of `bytes` (0 when it does not fit).
constexpr std::size_t scratch_granted(std::size_t bytes)
{
    if (bytes < scratch_pool_floor)
        return bytes;
    const std::size_t rounded = (bytes + scratch_block_unit - 1) / scratch_block_unit * scratch_block_unit;
    return rounded < bytes ? 0 : rounded;
}

// The pool as a standard allocator, for the lists that grow as they are
// written or are handed from step to step (a vector's elements are
// value-initialised all the same: only its pages come from the pool).
template <class T> struct scratch_allocator {
    using value_type = T;
    scratch_allocator() = default;
    template <class U> scratch_allocator(const scratch_allocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > ~std::size_t(0) / 2 / sizeof(T))
            throw_scratch_too_large();
        std::size_t granted = 0;
        return static_cast<T*>(take_scratch(n * sizeof(T), granted));
    }
    void deallocate(T* p, std::size_t n) noexcept { give_back_scratch(p, scratch_granted(n * sizeof(T))); }
    template <class U> bool operator==(const scratch_allocator<U>&) const noexcept { return true; }
};
template <class T> using scratch_vector = std::vector<T, scratch_allocator<T>>;

// n elements of a plain type, unwritten, released when the owner dies.
template <class T> class scratch {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "scratch holds plain elements only");

public:
    scratch() = default;
    explicit scratch(std::size_t n) { resize(n); }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    scratch(scratch&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)),
          granted_(std::exchange(o.granted_, 0))
    {
    }
    scratch& operator=(scratch&& o) noexcept
    {
        if (this != &o) {
            release();
            data_ = std::exchange(o.data_, nullptr);
            size_ = std::exchange(o.size_, 0);
            granted_ = std::exchange(o.granted_, 0);
        }
        return *this;
    }
    ~scratch() { release(); }

    // Room for n elements; the earlier elements are kept only while the block holds n.
    void resize(std::size_t n)
    {
        if (n * sizeof(T) > granted_ || n > max_elements()) {
            if (n > max_elements())
                throw_too_large();
            release();
            data_ = static_cast<T*>(take_scratch(n * sizeof(T), granted_));
        }
        size_ = n;
    }
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    static constexpr std::size_t max_elements() { return ~std::size_t(0) / 2 / sizeof(T); }
    [[noreturn]] static void throw_too_large();
    void release() noexcept
    {
        if (data_)
            give_back_scratch(data_, granted_);
        data_ = nullptr;
        size_ = granted_ = 0;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0, granted_ = 0;
};

template <class T> void scratch<T>::throw_too_large() { throw_scratch_too_large(); }

} // namespace zenvol::frame
