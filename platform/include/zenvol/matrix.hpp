#pragma once
// Dense N-d payload: contiguous, column-major, canonical strides.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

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

// Owner of a payload's elements, released as they were allocated.
template <class T> struct payload_release {
    std::size_t large_bytes = 0; // 0: elements made with new[]
    void operator()(T* p) const noexcept
    {
        if (large_bytes)
            release_large_payload(p, large_bytes);
        else
            delete[] p;
    }
};
template <class T> using payload_storage = std::unique_ptr<T[], payload_release<T>>;

// The one allocation of payload elements: n default-initialised elements (plain
// elements keep whatever the memory held), or null for n = 0.
template <class T> payload_storage<T> allocate_payload(long n)
{
    if (n <= 0)
        return payload_storage<T>();
    const auto count = static_cast<std::size_t>(n);
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>) {
        if (count >= large_payload_bytes / sizeof(T)) {
            if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
                throw std::bad_array_new_length();
            void* p = allocate_large_payload(count * sizeof(T));
            if (!p)
                throw std::bad_alloc();
            return payload_storage<T>(static_cast<T*>(p), payload_release<T>{count * sizeof(T)});
        }
    }
    return payload_storage<T>(new T[count]);
}

// Tag for a matrix whose elements the caller writes before anyone reads them.
struct uninitialized_t {};
inline constexpr uninitialized_t uninitialized{};

template <class T> class matrix : public payload_base {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    matrix() : matrix(dim_vec{0, 0}) {}
    matrix(long r, long c) : matrix(dim_vec{r, c}) {}
    matrix(long r, long c, const T& fill) : matrix(dim_vec{r, c}, fill) {}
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
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain elements may start uninitialised");
        set_shape(d);
        allocate();
    }
    matrix(const matrix& o) : payload_base(), dims_(o.dims_), strides_(o.strides_), numel_(o.numel_)
    {
        allocate();
        std::copy_n(o.data_.get(), numel_, data_.get());
    }
    matrix(matrix&& o) noexcept
        : payload_base(), dims_(std::move(o.dims_)), strides_(std::move(o.strides_)), numel_(o.numel_),
          data_(std::move(o.data_))
    {
        o.reset_empty();
    }
    matrix& operator=(const matrix& o)
    {
        if (this != &o) {
            matrix t(o);
            swap(t);
        }
        return *this;
    }
    matrix& operator=(matrix&& o) noexcept
    {
        if (this != &o) {
            dims_ = std::move(o.dims_);
            strides_ = std::move(o.strides_);
            numel_ = o.numel_;
            data_ = std::move(o.data_);
            o.reset_empty();
        }
        return *this;
    }
    ~matrix() override { element_release<T>::release(data_.get(), numel_); }

    void swap(matrix& o) noexcept
    {
        dims_.swap(o.dims_);
        strides_.swap(o.strides_);
        std::swap(numel_, o.numel_);
        data_.swap(o.data_);
    }

    const dim_vec& dims() const override { return dims_; }
    long numel() const override { return numel_; }
    const dim_vec& strides() const { return strides_; }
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
            throw std::runtime_error("reshape: element count changes");
        dims_ = std::move(n);
        compute_strides();
    }

    void clear() { *this = matrix(); }

    std::shared_ptr<payload_base> clone() const override { return std::make_shared<matrix>(*this); }

protected:
    void set_shape(const dim_vec& d)
    {
        dims_ = normalise_dims(d);
        numel_ = dims_product(dims_);
        compute_strides();
    }

private:
    void allocate()
    {
        data_ = allocate_payload<T>(numel_);
    }
    void reset_empty()
    {
        dims_ = dim_vec{0, 0};
        strides_ = dim_vec{1, 0};
        numel_ = 0;
    }
    // An empty array may have extents whose product a long cannot hold
    // (0-by-2^62-by-2^62): its strides cannot be represented either.
    void compute_strides()
    {
        strides_.assign(dims_.size(), 1);
        for (std::size_t k = 1; k < dims_.size(); ++k)
            if (__builtin_mul_overflow(strides_[k - 1], dims_[k - 1], &strides_[k]))
                throw std::length_error("array size exceeds the representable range");
    }
    void resize_impl(const dim_vec& d, const T* fill)
    {
        dim_vec n = normalise_dims(d);
        long count = dims_product(n);
        if (count == numel_) {
            dims_ = std::move(n);
            compute_strides();
            return;
        }
        // The new storage first: a failed allocation leaves the matrix as it was.
        payload_storage<T> fresh = allocate_payload<T>(count);
        payload_storage<T> old = std::move(data_);
        long keep = std::min(count, numel_);
        long old_numel = numel_;
        data_ = std::move(fresh);
        dims_ = std::move(n);
        numel_ = count;
        compute_strides();
        std::move(old.get(), old.get() + keep, data_.get());
        element_release<T>::release(old.get() + keep, old_numel - keep);
        fill_tail(keep, fill);
    }
    void conservative_impl(const dim_vec& d, const T* fill)
    {
        dim_vec n = normalise_dims(d);
        if (n == dims_)
            return;
        matrix grown;
        grown.set_shape(n);
        grown.allocate();
        grown.fill_tail(0, fill);
        // Copy the overlap, column-major over the common box.
        std::size_t nd = std::max(n.size(), dims_.size());
        dim_vec box(nd), sub(nd, 0);
        long total = 1;
        for (std::size_t k = 0; k < nd; ++k) {
            long a = k < dims_.size() ? dims_[k] : 1;
            long b = k < n.size() ? n[k] : 1;
            box[k] = std::min(a, b);
            total *= box[k];
        }
        for (long i = 0; i < total; ++i) {
            long src = 0, dst = 0;
            for (std::size_t k = 0; k < nd; ++k) {
                if (k < strides_.size())
                    src += sub[k] * strides_[k];
                if (k < grown.strides_.size())
                    dst += sub[k] * grown.strides_[k];
            }
            grown.data_[static_cast<std::size_t>(dst)] = std::move(data_[static_cast<std::size_t>(src)]);
            for (std::size_t k = 0; k < nd; ++k) {
                if (++sub[k] < box[k])
                    break;
                sub[k] = 0;
            }
        }
        swap(grown);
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

    dim_vec dims_{0, 0};
    dim_vec strides_{1, 0};
    long numel_ = 0;
    payload_storage<T> data_;
};

} // namespace zenvol
