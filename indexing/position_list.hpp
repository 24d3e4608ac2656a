#pragma once
// Storage of the positions a subscript selects. The parser writes every
// element, so a fresh list is left unwritten instead of zero-filled; a large
// list takes huge pages and, once freed, stays with its thread for the next
// one, so indexing in a loop faults no pages in for its positions.
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zenvol {

namespace position_storage {
// Lists of this many bytes and more take the reused storage.
inline constexpr std::size_t large_bytes = std::size_t(1) << 20;
// A freed block larger than this goes back to the system at once.
inline constexpr std::size_t largest_kept = std::size_t(1) << 30;
// A block of at least bytes; throws std::bad_alloc when memory is short.
void* take(std::size_t bytes);
// Returns a block from take, asked for with the same byte count.
void give_back(void* p, std::size_t bytes) noexcept;
} // namespace position_storage

template <class T> struct position_allocator {
    using value_type = T;

    position_allocator() noexcept = default;
    template <class U> position_allocator(const position_allocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) >= position_storage::large_bytes)
            return static_cast<T*>(position_storage::take(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= position_storage::large_bytes)
            position_storage::give_back(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }
    // A resize leaves new elements unwritten; anything else is built as usual.
    template <class U> void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    friend bool operator==(const position_allocator&, const position_allocator&) noexcept { return true; }
};

// 0-based positions, in the order the subscripts list them.
using position_list = std::vector<long, position_allocator<long>>;

} // namespace zenvol
