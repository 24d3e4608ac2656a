#pragma once
// Dense N-d payload: contiguous, column-major, canonical strides.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "zenvol/host_messages.hpp"
#include "zenvol/payload.hpp"

namespace zenvol {

// Default element of a fresh slot; cells get a fresh 0x0 double per element.
template <class T> struct element_init {
    static void fill(T* p, long n) { std::fill_n(p, n, T{}); }
};
template <> struct element_init<W> {
    static void fill(W* p, long n);
};

// Release of the elements when a matrix dies or shrinks. Value elements are
// released without recursion: a cell nested a million deep must not need a
// million stack frames to die.
template <class T> struct element_release {
    static void release(T*, long) {}
};
template <> struct element_release<W> {
    static void release(W* p, long n) noexcept;
};

// Storage of large payloads of plain elements: 2 MB aligned and offered
// transparent huge pages, so a fresh result faults in 2 MB at a time rather
// than 4 KB and a random gather misses the TLB far less. Null when memory is
// short. Released with release_large_payload and the same byte count, which
// keeps a few freed blocks for the next payloads: a result made again and
// again (every call of a loop) then finds its pages in place instead of having
// the system fault in and clear them anew each time.
void* allocate_large_payload(std::size_t bytes);
void release_large_payload(void* p, std::size_t bytes) noexcept;
// From this size on a payload takes the aligned storage.
inline constexpr std::size_t large_payload_bytes = std::size_t(4) << 20;
// A table of strings or values takes it from this size on: asked of the
// heap, a request this large made it merge every small block freed before
// it (the strings of the last result of a text builtin), and each string
// made next came from the merged blocks on the allocator's slow path
// (replace of 1e5 texts: 40% more a text than of 1e6).
inline constexpr std::size_t large_table_bytes = std::size_t(1) << 20;

// Owner of a payload's elements, released as they were allocated.
template <class T> struct payload_release {
    // With this bit the elements lie in the payload's own block
    // (matrix_with_room): they are destroyed, and their storage goes with it.
    static constexpr std::size_t in_place_bit = ~(~std::size_t(0) >> 1);
    // 0: elements made with new[]; up to small_block_bytes: a small block;
    // else a large payload (the two sizes never meet); the byte count with
    // in_place_bit for elements in place.
    std::size_t bytes = 0;
    void operator()(T* p) const noexcept
    {
        if (bytes & in_place_bit) {
            if constexpr (!std::is_trivially_destructible_v<T>)
                std::destroy_n(p, (bytes & ~in_place_bit) / sizeof(T));
        } else if (bytes > small_block_bytes) {
            if constexpr (!std::is_trivially_destructible_v<T>)
                std::destroy_n(p, bytes / sizeof(T));
            release_large_payload(p, bytes);
        } else if (bytes) {
            if constexpr (!std::is_trivially_destructible_v<T>)
                std::destroy_n(p, bytes / sizeof(T));
            release_small(p, bytes);
        } else {
            delete[] p;
        }
    }
};
static_assert(large_payload_bytes > small_block_bytes && large_table_bytes > small_block_bytes);
template <class T> using payload_storage = std::unique_ptr<T[], payload_release<T>>;

// Room for count large elements from allocate_large_payload; throws when there is none.
template <class T> T* allocate_large_elements(std::size_t count)
{
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        throw std::bad_array_new_length();
    void* p = allocate_large_payload(count * sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

// The one allocation of payload elements: n default-initialised elements (plain
// elements keep whatever the memory held), or null for n = 0.
template <class T> payload_storage<T> allocate_payload(long n)
{
    if (n <= 0)
        return payload_storage<T>();
    const auto count = static_cast<std::size_t>(n);
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>) {
        // The few elements of a small value share the small blocks of its header.
        if (alignof(T) <= 8 && count <= small_block_bytes / sizeof(T))
            return payload_storage<T>(static_cast<T*>(allocate_small(count * sizeof(T))),
                                      payload_release<T>{count * sizeof(T)});
        if (count >= large_payload_bytes / sizeof(T))
            return payload_storage<T>(allocate_large_elements<T>(count), payload_release<T>{count * sizeof(T)});
    } else if constexpr (std::is_nothrow_default_constructible_v<T> && alignof(T) <= 16) {
        // A few values or strings (a token row, a short string array) take a
        // small block as plain elements do: a million token rows make no
        // trip through malloc.
        if (alignof(T) <= 8 && count <= small_block_bytes / sizeof(T)) {
            T* p = static_cast<T*>(allocate_small(count * sizeof(T)));
            std::uninitialized_default_construct_n(p, count);
            return payload_storage<T>(p, payload_release<T>{count * sizeof(T)});
        }
        // Large tables of values (a cell's elements) fault in a huge page at a time too.
        if (count >= large_table_bytes / sizeof(T)) {
            T* p = allocate_large_elements<T>(count);
            std::uninitialized_default_construct_n(p, count);
            return payload_storage<T>(p, payload_release<T>{count * sizeof(T)});
        }
    }
    return payload_storage<T>(new T[count]);
}

// Extents and strides of a dense payload. The 2-D shapes of small values
// (1x1, text rows, short columns) are records shared by every payload of that
// shape and made once per process, so a small value allocates nothing for its
// shape; any other shape is its payload's own record.
struct payload_shape {
    dim_vec dims;
    dim_vec strides;
    bool shared = false;
};
// The shared records: rows of up to 4095 elements in fewer than 16 rows,
// columns of up to 4095 in fewer than 16 columns, each made on first use and
// kept for the life of the process.
namespace internal {
inline constexpr long wide_rows = 16;
inline constexpr long wide_cols = 4096;
extern std::atomic<const payload_shape*> wide_shapes[wide_rows][wide_cols];
extern std::atomic<const payload_shape*> tall_shapes[wide_cols][wide_rows];
// The record of a shape that has one, made now if it is not yet; null when
// it has none or cannot be made.
const payload_shape* make_shared_shape(long r, long c) noexcept;
} // namespace internal

// The shared record of an r-by-c shape (r, c >= 0), or null when there is
// none. The record of a row, made already, is read in place: every small
// value asks for one.
inline const payload_shape* shared_shape(long r, long c) noexcept
{
    if (r >= 0 && c >= 0 && r < internal::wide_rows && c < internal::wide_cols)
        if (const payload_shape* s = internal::wide_shapes[r][c].load(std::memory_order_acquire))
            return s;
    return internal::make_shared_shape(r, c);
}
// The shared 0x0 record.
const payload_shape& empty_shape() noexcept;

// A payload's hold on its shape record: shared records are borrowed, its own
// are copied with it and deleted with it.
class shape_hold {
public:
    shape_hold() noexcept : p_(&empty_shape()) {}
    shape_hold(const shape_hold& o) : p_(o.p_->shared ? o.p_ : new payload_shape(*o.p_)) {}
    shape_hold(shape_hold&& o) noexcept : p_(o.p_) { o.p_ = &empty_shape(); }
    shape_hold& operator=(shape_hold o) noexcept
    {
        swap(o);
        return *this;
    }
    ~shape_hold() { drop(p_); }
    void swap(shape_hold& o) noexcept { std::swap(p_, o.p_); }

    const payload_shape& operator*() const noexcept { return *p_; }
    const payload_shape* operator->() const noexcept { return p_; }

    // Takes a normalised dimension vector; on failure the hold is unchanged.
    void set(dim_vec d)
    {
        if (d.size() == 2)
            if (const payload_shape* s = shared_shape(d[0], d[1])) {
                drop(p_);
                p_ = s;
                return;
            }
        auto* own = new payload_shape{std::move(d), {}, false};
        try {
            strides_of(*own);
        } catch (...) {
            delete own;
            throw;
        }
        drop(p_);
        p_ = own;
    }
    void set(long r, long c)
    {
        if (const payload_shape* s = shared_shape(r, c)) {
            drop(p_);
            p_ = s;
        } else {
            set(dim_vec{r, c});
        }
    }

private:
    static void drop(const payload_shape* p) noexcept
    {
        if (!p->shared)
            delete p;
    }
    // An empty array may have extents whose product a long cannot hold
    // (0-by-2^62-by-2^62): its strides cannot be represented either.
    static void strides_of(payload_shape& s)
    {
        s.strides.assign(s.dims.size(), 1);
        for (std::size_t k = 1; k < s.dims.size(); ++k)
            if (__builtin_mul_overflow(s.strides[k - 1], s.dims[k - 1], &s.strides[k]))
                throw std::length_error("array size exceeds the representable range");
    }
    const payload_shape* p_;
};

// Tag for a matrix whose elements the caller writes before anyone reads them.
struct uninitialized_t {};
inline constexpr uninitialized_t uninitialized{};

// Tag for a matrix whose elements lie in storage its derived class holds.
struct in_place_t {};

template <class T> class matrix : public payload_base {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    matrix() = default;
    matrix(long r, long c)
    {
        set_shape(r, c);
        allocate();
        element_init<T>::fill(data_.get(), numel_);
    }
    matrix(long r, long c, const T& fill)
    {
        set_shape(r, c);
        allocate();
        std::fill_n(data_.get(), numel_, fill);
    }
    matrix(long r, long c, uninitialized_t)
        requires std::is_trivially_copyable_v<T> // only plain elements may start uninitialised
    {
        set_shape(r, c);
        allocate();
    }
    explicit matrix(const dim_vec& d)
    {
        set_shape(d);
        allocate();
        element_init<T>::fill(data_.get(), numel_);
    }
    matrix(const dim_vec& d, const T& fill)
    {
        set_shape(d);
        allocate();
        std::fill_n(data_.get(), numel_, fill);
    }
    matrix(const dim_vec& d, uninitialized_t)
        requires std::is_trivially_copyable_v<T> // only plain elements may start uninitialised
    {
        set_shape(d);
        allocate();
    }
    matrix(const matrix& o) : payload_base(), shape_(o.shape_), numel_(o.numel_)
    {
        allocate();
        std::copy_n(o.data_.get(), numel_, data_.get());
    }
    // Elements that lie in the source's own block are not taken: they move
    // to storage of their own first (a small block), which may throw.
    matrix(matrix&& o) : payload_base()
    {
        o.own_elements();
        shape_ = std::move(o.shape_);
        numel_ = o.numel_;
        data_ = std::move(o.data_);
        o.numel_ = 0;
    }
    matrix& operator=(const matrix& o)
    {
        if (this != &o)
            *this = matrix(o);
        return *this;
    }
    matrix& operator=(matrix&& o)
    {
        if (this != &o) {
            o.own_elements();
            shape_ = std::move(o.shape_);
            numel_ = o.numel_;
            data_ = std::move(o.data_);
            o.numel_ = 0;
        }
        return *this;
    }
    ~matrix() override { element_release<T>::release(data_.get(), numel_); }

    void swap(matrix& o)
    {
        own_elements();
        o.own_elements();
        shape_.swap(o.shape_);
        std::swap(numel_, o.numel_);
        data_.swap(o.data_);
    }

    const dim_vec& dims() const override { return shape_->dims; }
    long numel() const override { return numel_; }
    const dim_vec& strides() const { return shape_->strides; }
    bool is_contiguous() const { return true; }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator()(long i) { return data_[static_cast<std::size_t>(i)]; }
    const T& operator()(long i) const { return data_[static_cast<std::size_t>(i)]; }
    T& operator[](long i) { return data_[static_cast<std::size_t>(i)]; }
    const T& operator[](long i) const { return data_[static_cast<std::size_t>(i)]; }
    T* begin() { return data_.get(); }
    T* end() { return data_.get() + numel_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + numel_; }

    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override { resize_impl(d, nullptr); }
    void resize(const dim_vec& d, const T& fill) { resize_impl(d, &fill); }
    void conservative_resize(const dim_vec& d) override { conservative_impl(d, nullptr); }
    void conservative_resize(const dim_vec& d, const T& fill) { conservative_impl(d, &fill); }

    // Metadata only; the element count must stay.
    void reshape(const dim_vec& d)
    {
        dim_vec n = normalise_dims(d);
        if (dims_product(n) != numel_)
            throw std::runtime_error(internal::host_text("重构数组时元素个数不能改变。"));
        shape_.set(std::move(n));
    }

    void clear() { *this = matrix(); }

    std::shared_ptr<payload_base> clone() const override { return std::make_shared<matrix>(*this); }

protected:
    // r-by-c elements in room, storage the derived class holds for at least
    // that many (default elements; plain ones unwritten).
    matrix(long r, long c, T* room, in_place_t)
    {
        set_shape(r, c);
        if (numel_ == 0)
            return;
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            std::uninitialized_default_construct_n(room, numel_);
        data_ = payload_storage<T>(
            room, payload_release<T>{static_cast<std::size_t>(numel_) * sizeof(T) | payload_release<T>::in_place_bit});
    }

    void set_shape(const dim_vec& d)
    {
        // A 2-D shape (nearly every one) takes the path that copies no vector.
        if (d.size() == 2) {
            set_shape(d[0], d[1]);
            return;
        }
        dim_vec n = normalise_dims(d);
        const long count = dims_product(n);
        shape_.set(std::move(n));
        numel_ = count;
    }
    void set_shape(long r, long c)
    {
        r = std::max(r, 0L);
        c = std::max(c, 0L);
        long count = 0;
        if (__builtin_mul_overflow(r, c, &count))
            throw std::length_error("array size exceeds the representable range");
        shape_.set(r, c);
        numel_ = count;
    }

private:
    void allocate()
    {
        data_ = allocate_payload<T>(numel_);
    }
    bool elements_in_place() const noexcept { return (data_.get_deleter().bytes & payload_release<T>::in_place_bit) != 0; }
    // Elements in the derived class's room move to storage of their own.
    void own_elements()
    {
        if (!elements_in_place())
            return;
        payload_storage<T> own = allocate_payload<T>(numel_);
        std::move(data_.get(), data_.get() + numel_, own.get());
        data_ = std::move(own);
    }
    void resize_impl(const dim_vec& d, const T* fill)
    {
        dim_vec n = normalise_dims(d);
        long count = dims_product(n);
        if (count == numel_) {
            shape_.set(std::move(n));
            return;
        }
        // The new storage and shape first: a failure leaves the matrix as it was.
        payload_storage<T> fresh = allocate_payload<T>(count);
        shape_hold shape;
        shape.set(std::move(n));
        payload_storage<T> old = std::move(data_);
        long keep = std::min(count, numel_);
        long old_numel = numel_;
        data_ = std::move(fresh);
        shape_.swap(shape);
        numel_ = count;
        std::move(old.get(), old.get() + keep, data_.get());
        element_release<T>::release(old.get() + keep, old_numel - keep);
        fill_tail(keep, fill);
    }
    void conservative_impl(const dim_vec& d, const T* fill)
    {
        dim_vec n = normalise_dims(d);
        const dim_vec& old_dims = dims();
        const dim_vec& old_strides = strides();
        if (n == old_dims)
            return;
        matrix grown;
        grown.set_shape(n);
        grown.allocate();
        grown.fill_tail(0, fill);
        // Copy the overlap, column-major over the common box.
        std::size_t nd = std::max(n.size(), old_dims.size());
        dim_vec box(nd), sub(nd, 0);
        long total = 1;
        for (std::size_t k = 0; k < nd; ++k) {
            long a = k < old_dims.size() ? old_dims[k] : 1;
            long b = k < n.size() ? n[k] : 1;
            box[k] = std::min(a, b);
            total *= box[k];
        }
        for (long i = 0; i < total; ++i) {
            long src = 0, dst = 0;
            for (std::size_t k = 0; k < nd; ++k) {
                if (k < old_strides.size())
                    src += sub[k] * old_strides[k];
                if (k < grown.strides().size())
                    dst += sub[k] * grown.strides()[k];
            }
            grown.data_[static_cast<std::size_t>(dst)] = std::move(data_[static_cast<std::size_t>(src)]);
            for (std::size_t k = 0; k < nd; ++k) {
                if (++sub[k] < box[k])
                    break;
                sub[k] = 0;
            }
        }
        *this = std::move(grown);
    }
    void fill_tail(long from, const T* fill)
    {
        if (from >= numel_)
            return;
        if (fill)
            std::fill(data_.get() + from, data_.get() + numel_, *fill);
        else
            element_init<T>::fill(data_.get() + from, numel_ - from);
    }

    shape_hold shape_;
    long numel_ = 0;
    payload_storage<T> data_;
};

// A matrix of a few elements that lie in its own block, after it: a small
// value's payload and its bytes are one allocation (make_payload makes
// these for short rows and scalars).
template <class T, std::size_t Room> class matrix_with_room final : public matrix<T> {
public:
    static_assert(alignof(T) <= 8 && Room % 8 == 0, "rooms are whole multiples of 8 bytes");
    matrix_with_room(long r, long c) : matrix<T>(r, c, reinterpret_cast<T*>(room_), in_place_t{}) {}

private:
    alignas(8) unsigned char room_[Room];
};

// The element type of every class, for the value model's own instantiations.
#define ZV_ELEMENT_TYPES(X)                                                                                            \
    X(double) X(single) X(int8) X(int16) X(int32) X(int64) X(uint8) X(uint16) X(uint32) X(uint64) X(char) X(logical) \
        X(complex_double) X(complex_single) X(std::string) X(W)
// The payload of each element type is compiled once, in the value model
// (core/matrix_instances.cpp): a unit that uses one calls its members there
// or inlines them, and emits no copy of its own.
#define ZV_EXTERN_MATRIX(T) extern template class matrix<T>;
ZV_ELEMENT_TYPES(ZV_EXTERN_MATRIX)
#undef ZV_EXTERN_MATRIX

} // namespace zenvol
