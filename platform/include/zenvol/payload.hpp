#pragma once
// The one shape interface that every payload answers.
#include <cstddef>
#include <new>

#include "zenvol/types.hpp"

namespace zenvol {

// Normal form of a dimension vector: at least two entries, no trailing 1
// beyond the second ([] -> [1 1], [n] -> [n 1]); negative extents become 0.
dim_vec normalise_dims(dim_vec d);

// Product of the extents; throws std::length_error when it does not fit.
long dims_product(const dim_vec& d);

// Small blocks (values, payloads, their control blocks, short element
// storage) come from size classes that each thread keeps on free lists: a cell
// of a million numbers costs list pops rather than millions of trips through
// malloc, and a released cell's blocks serve the next one without faulting
// pages in again. Under AddressSanitizer they are plain new and delete, so a
// use after release is reported. Released with the byte count they were
// asked for; larger requests go to operator new.
inline constexpr std::size_t small_block_bytes = 256;
void* allocate_small(std::size_t bytes);
void release_small(void* p, std::size_t bytes) noexcept;
namespace internal {
// The bytes of fresh runs that every thread has cut for its small blocks so
// far (0 where blocks are not kept): blocks found again on a free list cut none.
std::size_t small_run_bytes() noexcept;
} // namespace internal

// Allocator of small blocks, for std::allocate_shared and containers; blocks
// are 8-aligned, so it serves types of at most that alignment.
template <class T> struct small_allocator {
    static_assert(alignof(T) <= 8, "small blocks are 8-aligned");
    using value_type = T;
    small_allocator() noexcept = default;
    template <class U> small_allocator(const small_allocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > small_block_bytes / sizeof(T))
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(allocate_small(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n > small_block_bytes / sizeof(T))
            ::operator delete(p);
        else
            release_small(p, n * sizeof(T));
    }
    template <class U> bool operator==(const small_allocator<U>&) const noexcept { return true; }
};

class payload_base {
public:
    virtual ~payload_base();

    // Every payload made with new takes a small block: a payload's header is
    // small whatever it holds.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;

    virtual const dim_vec& dims() const = 0;
    virtual long numel() const { return dims_product(dims()); }

    long rows() const { return dims()[0]; }
    long cols() const { return dims()[1]; }
    // The column count of the payload read as a matrix of rows() rows: the
    // dimensions beyond the first folded together (cols() for a matrix).
    // Throws std::length_error when it does not fit.
    long folded_cols() const;
    long ndims() const { return static_cast<long>(dims().size()); }
    // Extent of dimension d (0-based); 1 beyond the last.
    long size(int d) const
    {
        const dim_vec& v = dims();
        return d >= 0 && static_cast<std::size_t>(d) < v.size() ? v[static_cast<std::size_t>(d)] : 1;
    }
    long pages() const;
    bool is_scalar() const { return numel() == 1; }
    bool is_empty() const { return numel() == 0; }

    // Plain resize: the first min(old, new) elements keep their storage
    // order, every other element is the class's default.
    void resize(long r, long c) { resize(dim_vec{r, c}); }
    virtual void resize(const dim_vec& d) = 0;
    // Conservative resize: elements keep their N-d subscripts.
    void conservative_resize(long r, long c) { conservative_resize(dim_vec{r, c}); }
    virtual void conservative_resize(const dim_vec& d) = 0;

    void compress_dims() {}

    // Deep copy, used by copy_on_write.
    virtual std::shared_ptr<payload_base> clone() const = 0;
};

// Payload of a fixed 1x1 value (objects, handles, time ranges): it cannot be resized.
class scalar_payload : public payload_base {
public:
    const dim_vec& dims() const override;
    long numel() const override { return 1; }
    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override;
};

// Placeholder of an output slot nobody asked for; flags bit 0 = no output asked.
class void_payload final : public payload_base {
public:
    explicit void_payload(int flags = 0) : flags_(static_cast<unsigned char>(flags)) {}
    unsigned char flags() const { return flags_; }
    const dim_vec& dims() const override;
    long numel() const override { return 0; }
    void resize(const dim_vec&) override {}
    void conservative_resize(const dim_vec&) override {}
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<void_payload>(flags_); }

private:
    unsigned char flags_;
};

// Opaque payload of a plug-in value.
class plugin_payload : public scalar_payload {
public:
    explicit plugin_payload(std::string tag = {}) : tag_(std::move(tag)) {}
    const std::string& tag() const { return tag_; }
    // How the host shows the value: "<extern>" or "<extern TAG>"; a plug-in's
    // own payload may say more.
    virtual std::string display() const { return tag_.empty() ? "<extern>" : "<extern " + tag_ + ">"; }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<plugin_payload>(tag_); }

private:
    std::string tag_;
};

} // namespace zenvol
