#pragma once
// Compressed-column sparse payload of the five sparse classes.
//
// jc holds cols+1 column starts, jce the cols column ends (first free slot).
// Room between jce[c] and jc[c+1] exists only while a payload is being built
// (after reserve); compress() closes it. Every payload that crosses a builtin
// boundary is compressed: jc[0] = 0, jce[c] == jc[c+1], jc[cols] == nnz(),
// rows strictly ascending in each column and no stored zero.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "zenvol/matrix.hpp"

namespace zenvol {

template <class T> struct triplet {
    long row;
    long col;
    T value;
};

// -0 is zero, NaN is not, a complex number is zero when both parts are.
template <class T> inline bool is_stored_zero(const T& v)
{
    if constexpr (is_complex_v<T>)
        return v.real() == 0 && v.imag() == 0;
    else
        return v == T{};
}

// Storage of the index arrays: a large one from the payload blocks kept
// across calls (a result made again and again finds its pages in place), and
// an element made without a value left unwritten, so that a payload whose
// writer fills every slot is not cleared first. Every resize and assign of
// these arrays therefore names its value.
template <class T> struct sparse_index_allocator {
    using value_type = T;
    sparse_index_allocator() = default;
    template <class U> sparse_index_allocator(const sparse_index_allocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) >= large_payload_bytes) {
            void* p = allocate_large_payload(n * sizeof(T));
            if (!p)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= large_payload_bytes)
            release_large_payload(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U> bool operator==(const sparse_index_allocator<U>&) const noexcept { return true; }
};
template <class T> using sparse_index_vector = std::vector<T, sparse_index_allocator<T>>;

template <class T> class sparse_matrix : public payload_base {
public:
    using value_type = T;

    sparse_matrix() : sparse_matrix(0, 0, 0) {}

    // No entries, capacity slots of room; writers fill ir/pr/jc/jce directly.
    sparse_matrix(long r, long c, long capacity)
    {
        set_size(r, c);
        require_room(cols_, capacity);
        jc_.assign(static_cast<std::size_t>(cols_ + 1), 0);
        jce_.assign(static_cast<std::size_t>(cols_), 0);
        cap_ = std::max(0L, capacity);
        ir_.assign(static_cast<std::size_t>(cap_), 0);
        pr_ = values_of(cap_);
        std::fill_n(pr_.get(), cap_, T{});
    }
    // The same with nothing written, jc[0] neither: for a writer that fills
    // every column start and end and every slot of room.
    sparse_matrix(long r, long c, long capacity, uninitialized_t)
    {
        set_size(r, c);
        require_room(cols_, capacity);
        jc_.resize(static_cast<std::size_t>(cols_ + 1));
        jce_.resize(static_cast<std::size_t>(cols_));
        cap_ = std::max(0L, capacity);
        ir_.resize(static_cast<std::size_t>(cap_));
        pr_ = values_of(cap_);
    }

    // Triplets in any order; duplicates: the last given wins; zeros dropped.
    // r or c of -1 means one more than the largest index (0 when there is none).
    sparse_matrix(const std::vector<triplet<T>>& t, long r, long c) { build_from_triplets(t, r, c); }

    // From compressed arrays (ir: count rows, jc: c+1 starts, pr: count values), normalised like triplets.
    sparse_matrix(long r, long c, long count, const long* ir, const long* jc, const T* pr)
    {
        build_from_compressed(r, c, count, ir, jc, pr);
    }
    // The same from vectors. The values are read by subscript, as a vector
    // of bool has no data().
    sparse_matrix(long r, long c, const std::vector<long>& ir, const std::vector<long>& jc, const std::vector<T>& pr)
    {
        build_from_compressed(r, c, static_cast<long>(ir.size()), ir.data(), jc.data(), pr);
    }

    sparse_matrix(const sparse_matrix& o)
        : payload_base(), dims_(o.dims_), rows_(o.rows_), cols_(o.cols_), ir_(o.ir_), jc_(o.jc_), jce_(o.jce_),
          cap_(o.cap_)
    {
        pr_ = values_of(cap_);
        std::copy_n(o.pr_.get(), cap_, pr_.get());
    }
    sparse_matrix(sparse_matrix&& o) noexcept = default;
    sparse_matrix& operator=(const sparse_matrix& o)
    {
        if (this != &o) {
            sparse_matrix t(o);
            *this = std::move(t);
        }
        return *this;
    }
    sparse_matrix& operator=(sparse_matrix&& o) noexcept = default;
    ~sparse_matrix() override = default;

    const dim_vec& dims() const override { return dims_; }
    long numel() const override { return rows_ * cols_; }

    long* ir() { return ir_.data(); }
    const long* ir() const { return ir_.data(); }
    long* jc() { return jc_.data(); }
    const long* jc() const { return jc_.data(); }
    long* jce() { return jce_.data(); }
    const long* jce() const { return jce_.data(); }
    T* pr() { return pr_.get(); }
    const T* pr() const { return pr_.get(); }

    long nnz() const { return jc_[static_cast<std::size_t>(cols_)]; }
    // Stored slots (the length of ir and pr); nnz once compressed.
    long size() const { return cap_; }
    using payload_base::size;

    // Grow the room to n slots in all, keeping what is stored.
    void reserve(long n)
    {
        if (n <= cap_)
            return;
        ir_.resize(static_cast<std::size_t>(n), 0);
        payload_storage<T> p = values_of(n);
        std::copy_n(pr_.get(), cap_, p.get());
        std::fill(p.get() + cap_, p.get() + n, T{});
        pr_ = std::move(p);
        cap_ = n;
    }
    // Room per column for a payload about to be filled column by column:
    // column c gets column_counts[c] slots; nothing stored afterwards.
    void reserve(const dim_vec& column_counts)
    {
        long total = 0;
        for (long c = 0; c < cols_; ++c) {
            jc_[static_cast<std::size_t>(c)] = total;
            jce_[static_cast<std::size_t>(c)] = total;
            total += c < static_cast<long>(column_counts.size()) ? column_counts[static_cast<std::size_t>(c)] : 0;
        }
        jc_[static_cast<std::size_t>(cols_)] = total;
        ir_.assign(static_cast<std::size_t>(total), 0);
        pr_ = values_of(total);
        std::fill_n(pr_.get(), total, T{});
        cap_ = total;
    }

    // Close the room, drop zeros, sort rows in each column (the last of
    // equal rows wins), set jce[c] = jc[c+1] and shrink to nnz.
    void compress(bool = false)
    {
        sparse_index_vector<long> nir;
        std::unique_ptr<T[]> npr;
        long total = 0;
        for (long c = 0; c < cols_; ++c)
            total += std::max(0L, jce_[static_cast<std::size_t>(c)] - jc_[static_cast<std::size_t>(c)]);
        nir.reserve(static_cast<std::size_t>(total));
        npr.reset(total > 0 ? new T[static_cast<std::size_t>(total)]() : nullptr);
        std::vector<long> order;
        long out = 0;
        for (long c = 0; c < cols_; ++c) {
            long b = jc_[static_cast<std::size_t>(c)], e = jce_[static_cast<std::size_t>(c)];
            jc_[static_cast<std::size_t>(c)] = out;
            bool sorted = true;
            for (long k = b + 1; k < e && sorted; ++k)
                sorted = ir_[static_cast<std::size_t>(k - 1)] < ir_[static_cast<std::size_t>(k)];
            order.resize(static_cast<std::size_t>(std::max(0L, e - b)));
            std::iota(order.begin(), order.end(), b);
            if (!sorted)
                std::stable_sort(order.begin(), order.end(),
                                 [&](long x, long y) { return ir_[static_cast<std::size_t>(x)] < ir_[static_cast<std::size_t>(y)]; });
            for (std::size_t q = 0; q < order.size(); ++q) {
                long k = order[q];
                if (q + 1 < order.size() && ir_[static_cast<std::size_t>(order[q + 1])] == ir_[static_cast<std::size_t>(k)])
                    continue; // a later duplicate wins
                if (is_stored_zero(pr_[static_cast<std::size_t>(k)]))
                    continue;
                nir.push_back(ir_[static_cast<std::size_t>(k)]);
                npr[static_cast<std::size_t>(out)] = pr_[static_cast<std::size_t>(k)];
                ++out;
            }
            jce_[static_cast<std::size_t>(c)] = out;
        }
        jc_[static_cast<std::size_t>(cols_)] = out;
        ir_ = std::move(nir);
        ir_.shrink_to_fit();
        payload_storage<T> fit = values_of(out);
        std::copy_n(npr.get(), out, fit.get());
        pr_ = std::move(fit);
        cap_ = out;
    }

    // New compressed payload, no conjugation.
    sparse_matrix transpose() const
    {
        sparse_matrix t(cols_, rows_, nnz());
        std::vector<long> count(static_cast<std::size_t>(rows_ + 1), 0);
        for (long c = 0; c < cols_; ++c)
            for (long k = jc_[static_cast<std::size_t>(c)]; k < jce_[static_cast<std::size_t>(c)]; ++k)
                ++count[static_cast<std::size_t>(ir_[static_cast<std::size_t>(k)] + 1)];
        for (long r = 0; r < rows_; ++r)
            count[static_cast<std::size_t>(r + 1)] += count[static_cast<std::size_t>(r)];
        for (long r = 0; r <= rows_; ++r)
            t.jc_[static_cast<std::size_t>(r)] = count[static_cast<std::size_t>(r)];
        for (long c = 0; c < cols_; ++c)
            for (long k = jc_[static_cast<std::size_t>(c)]; k < jce_[static_cast<std::size_t>(c)]; ++k) {
                long r = ir_[static_cast<std::size_t>(k)];
                long dst = count[static_cast<std::size_t>(r)]++;
                t.ir_[static_cast<std::size_t>(dst)] = c;
                t.pr_[static_cast<std::size_t>(dst)] = pr_[static_cast<std::size_t>(k)];
            }
        for (long r = 0; r < rows_; ++r)
            t.jce_[static_cast<std::size_t>(r)] = t.jc_[static_cast<std::size_t>(r + 1)];
        return t;
    }

    // Stored entries in column-major order.
    std::vector<triplet<T>> to_triplet() const
    {
        std::vector<triplet<T>> t;
        t.reserve(static_cast<std::size_t>(nnz()));
        for (long c = 0; c < cols_; ++c)
            for (long k = jc_[static_cast<std::size_t>(c)]; k < jce_[static_cast<std::size_t>(c)]; ++k)
                t.push_back({ir_[static_cast<std::size_t>(k)], c, pr_[static_cast<std::size_t>(k)]});
        return t;
    }

    matrix<T> to_full() const
    {
        matrix<T> m(rows_, cols_);
        T* d = m.data();
        for (long c = 0; c < cols_; ++c)
            for (long k = jc_[static_cast<std::size_t>(c)]; k < jce_[static_cast<std::size_t>(c)]; ++k)
                d[c * rows_ + ir_[static_cast<std::size_t>(k)]] = pr_[static_cast<std::size_t>(k)];
        return m;
    }

    // Plain resize drops every entry; sparse payloads stay 2-d.
    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override
    {
        dim_vec n = normalise_dims(d);
        check_2d(n);
        *this = sparse_matrix(n[0], n[1], 0);
    }
    // Conservative resize keeps the entries inside the new size.
    void conservative_resize(const dim_vec& d) override
    {
        dim_vec n = normalise_dims(d);
        check_2d(n);
        std::vector<triplet<T>> t = to_triplet();
        std::erase_if(t, [&](const triplet<T>& e) { return e.row >= n[0] || e.col >= n[1]; });
        *this = sparse_matrix(t, n[0], n[1]);
    }

    std::shared_ptr<payload_base> clone() const override { return std::make_shared<sparse_matrix>(*this); }

private:
    static void check_2d(const dim_vec& n)
    {
        if (n.size() != 2)
            throw std::invalid_argument(internal::host_text("不支持 N 维稀疏数组。"));
    }
    // A payload of cols columns and room for capacity entries that cannot be
    // had fails here with std::bad_alloc: a large one is asked of malloc
    // first, which answers an impossible size with null where a checking
    // allocator's operator new would stop the process.
    static void require_room(long cols, long capacity)
    {
        const auto c = static_cast<std::size_t>(std::max(cols, 0L));
        const auto n = static_cast<std::size_t>(std::max(capacity, 0L));
        constexpr std::size_t per_column = 2 * sizeof(long), per_entry = sizeof(long) + sizeof(T);
        constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
        if (c > (most - sizeof(long)) / per_column || n > (most - sizeof(long) - c * per_column) / per_entry)
            throw std::bad_alloc();
        const std::size_t bytes = sizeof(long) + c * per_column + n * per_entry;
        if (bytes < large_payload_bytes)
            return;
        void* probe = std::malloc(bytes);
        if (!probe)
            throw std::bad_alloc();
        std::free(probe);
    }
    // Room for n values, unwritten (allocate_payload's storage).
    static payload_storage<T> values_of(long n) { return allocate_payload<T>(n); }
    void set_size(long r, long c)
    {
        rows_ = std::max(0L, r);
        cols_ = std::max(0L, c);
        dims_ = dim_vec{rows_, cols_};
        (void)dims_product(dims_);
    }
    template <class Values> void build_from_compressed(long r, long c, long count, const long* ir, const long* jc, const Values& pr)
    {
        std::vector<triplet<T>> t;
        t.reserve(static_cast<std::size_t>(count));
        for (long col = 0; col < c; ++col)
            for (long k = jc[col]; k < jc[col + 1] && k < count; ++k)
                t.push_back({ir[k], col, static_cast<T>(pr[k])});
        build_from_triplets(t, r, c);
    }
    void build_from_triplets(std::vector<triplet<T>> t, long r, long c)
    {
        if (r < 0 || c < 0) {
            long mr = -1, mc = -1;
            for (const auto& e : t) {
                mr = std::max(mr, e.row);
                mc = std::max(mc, e.col);
            }
            if (r < 0)
                r = mr + 1;
            if (c < 0)
                c = mc + 1;
        }
        for (const auto& e : t)
            if (e.row < 0 || e.row >= r || e.col < 0 || e.col >= c)
                throw std::invalid_argument(internal::host_text("稀疏矩阵的行或列索引超出了矩阵的大小。"));
        std::stable_sort(t.begin(), t.end(), [](const triplet<T>& a, const triplet<T>& b) {
            return a.col != b.col ? a.col < b.col : a.row < b.row;
        });
        set_size(r, c);
        require_room(cols_, 0);
        jc_.assign(static_cast<std::size_t>(cols_ + 1), 0);
        jce_.assign(static_cast<std::size_t>(cols_), 0);
        ir_.clear();
        std::vector<T> vals;
        for (std::size_t q = 0; q < t.size(); ++q) {
            if (q + 1 < t.size() && t[q + 1].row == t[q].row && t[q + 1].col == t[q].col)
                continue;
            if (is_stored_zero(t[q].value))
                continue;
            ir_.push_back(t[q].row);
            vals.push_back(t[q].value);
            ++jc_[static_cast<std::size_t>(t[q].col + 1)];
        }
        for (long k = 0; k < cols_; ++k)
            jc_[static_cast<std::size_t>(k + 1)] += jc_[static_cast<std::size_t>(k)];
        for (long k = 0; k < cols_; ++k)
            jce_[static_cast<std::size_t>(k)] = jc_[static_cast<std::size_t>(k + 1)];
        cap_ = static_cast<long>(vals.size());
        pr_ = values_of(cap_);
        std::copy(vals.begin(), vals.end(), pr_.get());
    }

    dim_vec dims_{0, 0};
    long rows_ = 0, cols_ = 0;
    sparse_index_vector<long> ir_;
    sparse_index_vector<long> jc_ = sparse_index_vector<long>(1, 0);
    sparse_index_vector<long> jce_;
    payload_storage<T> pr_;
    long cap_ = 0;
};

// The sparse payloads, compiled once in the value model (core/sparse_instances.cpp).
#define ZV_SPARSE_ELEMENT_TYPES(X) X(double) X(single) X(complex_double) X(complex_single) X(logical)
#define ZV_EXTERN_SPARSE(T) extern template class sparse_matrix<T>;
ZV_SPARSE_ELEMENT_TYPES(ZV_EXTERN_SPARSE)
#undef ZV_EXTERN_SPARSE

} // namespace zenvol
