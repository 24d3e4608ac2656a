#pragma once
// The one algorithm of indexed assignment into a sparse array. A value is
// read through a source: dense_source (every element) or sparse_source (its
// stored entries; what it does not store reads as zero). Every value is
// converted once with rules::assign_element<T>, and the new contents are laid
// out column by column by a column_builder, which stores no zero: a position
// ends up stored exactly when the value it receives converts to non-zero.
// Members differ only in the element conversion and in how a value is read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <vector>

#include "frame/classes.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "indexing/messages.hpp"
#include "indexing/sparse_assign.hpp"

namespace zenvol {

namespace sparse_assign_detail {

[[noreturn]] inline void mismatch() { frame::user_error(msg::size_mismatch); }

inline bool is_vector(long rows, long cols) { return rows == 1 || cols == 1; }

// Vectors of logical elements hold bytes (std::vector<bool> packs bits).
template <class T> using slot_t = std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>;

// The new contents of a sparse array, written column by column (columns
// ascending, rows ascending within a column). Each path runs twice through
// one writer: the first pass only counts, so that the new payload is
// allocated once at its exact size, and the second writes. Zeros are not
// stored. An entry out of that order, outside the size or beyond the count
// can only come from a descriptor that does not fit the array; it is refused
// before it could reach the target.
template <class T> class column_writer {
public:
    column_writer(long rows, long cols) : rows_(rows), cols_(cols) {}

    // Ends the counting pass: the payload takes the counted size.
    void start_writing()
    {
        m_ = sparse_matrix<T>(rows_, cols_, n_);
        cap_ = n_;
        n_ = 0;
        counting_ = false;
    }

    void put(long r, long c, const T& v)
    {
        if (is_stored_zero(v))
            return;
        if (counting_) {
            ++n_;
            return;
        }
        place(r, c, 1);
        m_.ir()[n_] = r;
        m_.pr()[n_] = v;
        ++n_;
    }

    // Rows first .. first + count - 1 of column c, all holding v: counted
    // without a step per row, so that a fill too large to hold is refused
    // when its payload is allocated, not after a pass over every position.
    void put_run(long first, long c, long count, const T& v)
    {
        if (count <= 0 || is_stored_zero(v))
            return;
        if (counting_) {
            n_ += count;
            return;
        }
        place(first, c, count);
        if (first + count > rows_)
            descriptor_misfit();
        std::iota(m_.ir() + n_, m_.ir() + n_ + count, first);
        std::fill_n(m_.pr() + n_, count, v);
        n_ += count;
        last_row_ = first + count - 1;
    }

    // Entries already stored in some compressed array (rows ascending and
    // non-zero): appended to column c in one step.
    void put_stored(long c, const long* ir, const T* pr, long count)
    {
        if (count <= 0)
            return;
        if (counting_) {
            n_ += count;
            return;
        }
        place(ir[0], c, count);
        if (ir[count - 1] >= rows_)
            descriptor_misfit();
        std::memcpy(m_.ir() + n_, ir, static_cast<std::size_t>(count) * sizeof(long));
        std::copy_n(pr, count, m_.pr() + n_);
        n_ += count;
        last_row_ = ir[count - 1];
    }

    // Replaces a's contents; a stays the same payload object.
    void finish(sparse_matrix<T>& a)
    {
        if (counting_ || n_ != cap_)
            descriptor_misfit();
        long* jc = m_.jc();
        while (col_ < cols_)
            jc[++col_] = n_;
        std::copy_n(jc + 1, cols_, m_.jce());
        a = std::move(m_);
    }

private:
    void place(long r, long c, long count)
    {
        if (r < 0 || r >= rows_ || c < 0 || c >= cols_ || n_ + count > cap_)
            descriptor_misfit();
        if (c != col_) {
            if (c < col_)
                descriptor_misfit();
            long* jc = m_.jc();
            while (col_ < c)
                jc[++col_] = n_;
        } else if (r <= last_row_) {
            descriptor_misfit();
        }
        last_row_ = r;
    }

    long rows_, cols_;
    sparse_matrix<T> m_;
    bool counting_ = true;
    long cap_ = 0;
    long n_ = 0;
    long col_ = 0;
    long last_row_ = -1;
};

// Runs body(out) counting, then writing, then replaces a's contents.
template <class T, class F> void build(sparse_matrix<T>& a, long rows, long cols, F&& body)
{
    column_writer<T> out(rows, cols);
    body(out);
    out.start_writing();
    body(out);
    out.finish(a);
}

// A dense value: contiguous, column-major; with one subscript it may have
// more than two dimensions, read as rows by (numel / rows).
template <class T, class U> class dense_source {
public:
    explicit dense_source(const matrix<U>& b) : d_(b.data()), rows(b.rows()), cols(b.cols()), numel(b.numel()) {}

    static T convert(const U& v) { return rules::assign_element<T>(v); }
    T element(long k) const { return convert(d_[k]); }
    T at(long r, long c) const { return element(r + c * rows); }
    T scalar() const { return element(0); }
    bool holds(long r, long c) const { return r >= 0 && r < rows && c >= 0 && r + c * rows < numel; }

    // Every element with its column-major ordinal, ascending.
    template <class F> void each(F&& f) const
    {
        for (long k = 0; k < numel; ++k)
            f(k, element(k));
    }
    template <class F> void each_in_column(long c, F&& f) const
    {
        const U* col = d_ + c * rows;
        for (long r = 0; r < rows; ++r)
            f(r, convert(col[r]));
    }
    // Several rows of one column, in any order.
    void enter_column(long c) { column_ = d_ + c * rows; }
    T in_column(long r) const { return convert(column_[r]); }

private:
    const U* d_;
    const U* column_ = nullptr;

public:
    const long rows, cols, numel;
};

// A sparse value: only its stored entries are visited; an element it does
// not store reads as zero.
template <class T, class U> class sparse_source {
public:
    explicit sparse_source(const sparse_matrix<U>& b)
        : jc_(b.jc()), ir_(b.ir()), pr_(b.pr()), rows(b.rows()), cols(b.cols()), numel(rows * cols), nnz_(b.nnz())
    {}

    static T convert(const U& v) { return rules::assign_element<T>(v); }
    T at(long r, long c) const
    {
        const long* first = ir_ + jc_[c];
        const long* last = ir_ + jc_[c + 1];
        const long* hit = std::lower_bound(first, last, r);
        return hit != last && *hit == r ? convert(pr_[hit - ir_]) : T{};
    }
    T scalar() const { return numel == 1 && nnz_ == 1 ? convert(pr_[0]) : T{}; }
    bool holds(long r, long c) const { return r >= 0 && r < rows && c >= 0 && c < cols; }

    template <class F> void each(F&& f) const
    {
        for (long c = 0; c < cols; ++c)
            for (long k = jc_[c]; k < jc_[c + 1]; ++k)
                f(c * rows + ir_[k], convert(pr_[k]));
    }
    template <class F> void each_in_column(long c, F&& f) const
    {
        for (long k = jc_[c]; k < jc_[c + 1]; ++k)
            f(ir_[k], convert(pr_[k]));
    }
    // Column c scattered into a buffer of one slot per row; a stamp per slot
    // tells the column that wrote it, so nothing is cleared between columns.
    void enter_column(long c)
    {
        if (stamp_.empty()) {
            stamp_.assign(static_cast<std::size_t>(rows), -1);
            values_.resize(static_cast<std::size_t>(rows));
        }
        column_ = c;
        for (long k = jc_[c]; k < jc_[c + 1]; ++k) {
            stamp_[static_cast<std::size_t>(ir_[k])] = c;
            values_[static_cast<std::size_t>(ir_[k])] = convert(pr_[k]);
        }
    }
    T in_column(long r) const
    {
        return stamp_[static_cast<std::size_t>(r)] == column_ ? static_cast<T>(values_[static_cast<std::size_t>(r)])
                                                              : T{};
    }

private:
    const long* jc_;
    const long* ir_;
    const U* pr_;

public:
    const long rows, cols, numel;

private:
    const long nnz_;
    long column_ = -1;
    std::vector<long> stamp_;
    std::vector<slot_t<T>> values_;
};

// Up to this many rows more than A stores and A(r,:) = [] removes, the
// deletion renumbers rows through a table of every row.
constexpr long renumber_table_rows = 1L << 16;

// Selections come sorted by position (stably); a record outside the
// selected extent, or out of order, is the descriptor's fault.
inline void require_sorted_within(const std::vector<index_triplet>& sel, long limit, bool distinct)
{
    long previous = -1;
    for (const index_triplet& e : sel) {
        if (e.pos < 0 || e.pos >= limit || e.pos < previous || (distinct && e.pos == previous))
            descriptor_misfit();
        previous = e.pos;
    }
}

template <class Out, class T> void fill(Out& out, long rows, long cols, const T& v)
{
    if (is_stored_zero(v))
        return;
    for (long c = 0; c < cols; ++c)
        out.put_run(0, c, rows, v);
}

// A(:) = B: B's elements in column-major order, or a scalar everywhere.
template <class T, class S> void assign_colon(sparse_matrix<T>& a, const S& src, const sparse_subscript_info& info)
{
    const long rows = info.rows, cols = info.cols;
    if (src.numel != rows * cols && src.numel != 1)
        mismatch();
    const bool scalar = src.numel == 1;
    build<T>(a, rows, cols, [&](column_writer<T>& out) {
        if (scalar) {
            fill(out, rows, cols, src.scalar());
        } else {
            long r = 0, c = 0, next = 0;
            src.each([&](long k, const T& v) {
                // k ascends: move (r, c) along instead of dividing.
                if (k != next) {
                    r = k % rows;
                    c = k / rows;
                }
                out.put(r, c, v);
                next = k + 1;
                if (++r == rows) {
                    r = 0;
                    ++c;
                }
            });
        }
    });
}

// A(:,:) = B: B of A's size, or a scalar everywhere.
template <class T, class S> void assign_colon_colon(sparse_matrix<T>& a, S& src, const sparse_subscript_info& info)
{
    const long rows = info.rows, cols = info.cols;
    const bool scalar = src.numel == 1;
    if (!(src.rows == rows && src.cols == cols) && !scalar)
        mismatch();
    build<T>(a, rows, cols, [&](column_writer<T>& out) {
        if (scalar)
            fill(out, rows, cols, src.scalar());
        else
            for (long c = 0; c < cols; ++c)
                src.each_in_column(c, [&](long r, const T& v) { out.put(r, c, v); });
    });
}

// A(:,cols) = B: each named column takes a column of B (the last mention of
// a repeated column wins), a vector B for one column, or a scalar; the other
// columns keep A's entries.
template <class T, class S> void assign_columns(sparse_matrix<T>& a, S& src, const sparse_subscript_info& info)
{
    const std::vector<index_triplet>& sel = info.triplets;
    const long n = static_cast<long>(sel.size());
    const long rows = info.rows, cols = info.cols;
    const bool scalar = src.numel == 1;
    const bool one_vector = is_vector(src.rows, src.cols) && n == 1;
    if (one_vector ? src.numel != rows && !scalar : !(src.rows == rows && src.cols == n) && !scalar)
        mismatch();
    require_sorted_within(sel, cols, false);
    if (!scalar && !one_vector)
        for (const index_triplet& e : sel)
            if (e.col < 0 || e.col >= src.cols)
                descriptor_misfit();
    const T s = scalar ? src.scalar() : T{};
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    const long old_cols = a.cols();
    build<T>(a, rows, cols, [&](column_writer<T>& out) {
        std::size_t i = 0;
        // The run of selections of one column at i: its last names B's column.
        auto take_run = [&] {
            const long c = sel[i].pos;
            long k = sel[i].col;
            while (i + 1 < sel.size() && sel[i + 1].pos == c)
                k = sel[++i].col;
            ++i;
            if (scalar)
                out.put_run(0, c, rows, s);
            else if (one_vector)
                src.each([&](long r, const T& v) { out.put(r, c, v); });
            else
                src.each_in_column(k, [&](long r, const T& v) { out.put(r, c, v); });
        };
        for (long c = 0; c < old_cols; ++c) {
            if (i < sel.size() && sel[i].pos == c)
                take_run();
            else
                out.put_stored(c, ir + jc[c], pr + jc[c], jc[c + 1] - jc[c]);
        }
        // Columns beyond A's own: only the selected ones are visited, so a
        // column far to the right costs no step per column in between.
        while (i < sel.size())
            take_run();
    });
}

// A(rows,:) = B: each named row takes a row of B (the last mention wins), a
// vector B for one row, or a scalar; the other rows keep A's entries.
template <class T, class S> void assign_rows(sparse_matrix<T>& a, S& src, const sparse_subscript_info& info)
{
    const std::vector<index_triplet>& sel = info.triplets;
    const long n = static_cast<long>(sel.size());
    const long rows = info.rows, cols = info.cols;
    const bool scalar = src.numel == 1;
    const bool one_vector = is_vector(src.rows, src.cols) && n == 1;
    if (one_vector ? src.numel != cols && !scalar : !(src.rows == n && src.cols == cols) && !scalar)
        mismatch();
    require_sorted_within(sel, rows, false);
    // One (row of A, row of B) per distinct named row.
    std::vector<std::pair<long, long>> runs;
    runs.reserve(sel.size());
    for (std::size_t i = 0; i < sel.size(); ++i) {
        if (i + 1 < sel.size() && sel[i + 1].pos == sel[i].pos)
            continue;
        if (!scalar && !one_vector && (sel[i].row < 0 || sel[i].row >= src.rows))
            descriptor_misfit();
        runs.push_back({sel[i].pos, sel[i].row});
    }
    const T s = scalar ? src.scalar() : T{};
    std::vector<slot_t<T>> line;
    if (one_vector && !scalar) {
        line.assign(static_cast<std::size_t>(cols), slot_t<T>{});
        src.each([&](long k, const T& v) { line[static_cast<std::size_t>(k)] = v; });
    }
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    const long old_cols = a.cols();
    build<T>(a, rows, cols, [&](column_writer<T>& out) {
        for (long c = 0; c < cols; ++c) {
            long j = c < old_cols ? jc[c] : 0;
            const long end = c < old_cols ? jc[c + 1] : 0;
            if (!scalar && !one_vector)
                src.enter_column(c);
            for (const auto& [p, k] : runs) {
                long from = j;
                while (j < end && ir[j] < p)
                    ++j;
                out.put_stored(c, ir + from, pr + from, j - from);
                if (j < end && ir[j] == p)
                    ++j;
                out.put(p, c,
                        scalar       ? s
                        : one_vector ? static_cast<T>(line[static_cast<std::size_t>(c)])
                                     : src.in_column(k));
            }
            out.put_stored(c, ir + j, pr + j, end - j);
        }
    });
}

// A(rows,cols) = B and A(k) = B: A's entries merged with the selection by
// linear position in the result; of repeated positions the last one wins.
template <class T, class S> void assign_positions(sparse_matrix<T>& a, S& src, const sparse_subscript_info& info)
{
    const std::vector<index_triplet>& sel = info.triplets;
    const std::size_t n = sel.size();
    const long rows = info.rows, cols = info.cols;
    const bool scalar = src.numel == 1;
    if (!scalar && src.numel != static_cast<long>(n))
        mismatch();
    require_sorted_within(sel, rows * cols, false);
    if (!scalar)
        for (const index_triplet& e : sel)
            if (!src.holds(e.row, e.col))
                descriptor_misfit();
    const T s = scalar ? src.scalar() : T{};
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    build<T>(a, rows, cols, [&](column_writer<T>& out) {
        std::size_t i = 0;
        // The run of equal positions at i: its last record supplies the value.
        auto take_run = [&] {
            const long p = sel[i].pos;
            while (i + 1 < n && sel[i + 1].pos == p)
                ++i;
            const index_triplet& e = sel[i++];
            out.put(p % rows, p / rows, scalar ? s : src.at(e.row, e.col));
        };
        for (long c = 0; c < a.cols(); ++c) {
            long j = jc[c];
            const long end = jc[c + 1];
            const long base = c * rows;
            while (j < end) {
                // A's entries before the next selected position go in one step.
                const long limit = i < n ? sel[i].pos - base : rows;
                long k = j;
                while (k < end && ir[k] < limit)
                    ++k;
                out.put_stored(c, ir + j, pr + j, k - j);
                j = k;
                if (j == end)
                    break;
                const long p = base + ir[j];
                bool replaced = false;
                while (i < n && sel[i].pos <= p) {
                    replaced = replaced || sel[i].pos == p;
                    take_run();
                }
                if (!replaced)
                    out.put(ir[j], c, pr[j]);
                ++j;
            }
        }
        while (i < n)
            take_run();
    });
}

// A(s) = []: columns, rows or elements removed, or everything.
template <class T> void delete_entries(sparse_matrix<T>& a, const sparse_subscript_info& info)
{
    const std::vector<index_triplet>& sel = info.triplets;
    const long rows = a.rows(), cols = a.cols();
    const long n = static_cast<long>(sel.size());
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon: a.resize(dim_vec{0, 0}); return;
    case mode_rows_cols:
        if (rows != 0 || cols != 0)
            frame::user_error(msg::delete_within_matrix);
        a.resize(dim_vec{0, 0});
        return;
    case mode_colon_cols: {
        require_sorted_within(sel, cols, true);
        if (info.rows != rows || info.cols != cols - n)
            descriptor_misfit();
        build<T>(a, info.rows, info.cols, [&](column_writer<T>& out) {
            std::size_t i = 0;
            for (long c = 0; c < cols; ++c) {
                if (i < sel.size() && sel[i].pos == c) {
                    ++i;
                    continue;
                }
                out.put_stored(c - static_cast<long>(i), ir + jc[c], pr + jc[c], jc[c + 1] - jc[c]);
            }
        });
        return;
    }
    case mode_rows_colon: {
        require_sorted_within(sel, rows, true);
        if (info.rows != rows - n || info.cols != cols)
            descriptor_misfit();
        // A kept row moves up by the number of removed rows above it.
        std::vector<long> removed(sel.size());
        for (std::size_t i = 0; i < sel.size(); ++i)
            removed[i] = sel[i].pos;
        const long m = static_cast<long>(removed.size());
        if (rows <= a.nnz() + m + renumber_table_rows) {
            // A table of every row's new index (-1: removed) costs no more
            // than the entries and the subscript already do.
            std::vector<long> renumbered(static_cast<std::size_t>(rows));
            long above = 0;
            for (long r = 0; r < rows; ++r) {
                const bool gone = above < m && removed[static_cast<std::size_t>(above)] == r;
                renumbered[static_cast<std::size_t>(r)] = gone ? -1 : r - above;
                above += gone;
            }
            build<T>(a, info.rows, info.cols, [&](column_writer<T>& out) {
                for (long c = 0; c < cols; ++c)
                    for (long k = jc[c]; k < jc[c + 1]; ++k)
                        if (const long r = renumbered[static_cast<std::size_t>(ir[k])]; r >= 0)
                            out.put(r, c, pr[k]);
            });
            return;
        }
        // A tall A holding little: the count is searched for each entry,
        // onwards from where the column's previous entry left it.
        build<T>(a, info.rows, info.cols, [&](column_writer<T>& out) {
            const long* first = removed.data();
            const long* last = first + m;
            for (long c = 0; c < cols; ++c) {
                const long* above = first;
                for (long k = jc[c]; k < jc[c + 1]; ++k) {
                    above = std::lower_bound(above, last, ir[k]);
                    if (above == last || *above != ir[k])
                        out.put(ir[k] - (above - first), c, pr[k]);
                }
            }
        });
        return;
    }
    case mode_linear: {
        require_sorted_within(sel, rows * cols, true);
        build<T>(a, info.rows, info.cols, [&](column_writer<T>& out) {
            const bool column = cols == 1;
            std::size_t i = 0;
            for (long c = 0; c < cols; ++c)
                for (long k = jc[c]; k < jc[c + 1]; ++k) {
                    const long x = rows * c + ir[k];
                    bool removed = false;
                    while (i < sel.size() && sel[i].pos <= x)
                        removed = sel[i++].pos == x || removed;
                    if (removed)
                        continue;
                    const long moved = x - static_cast<long>(i);
                    if (column)
                        out.put(moved, 0, pr[k]);
                    else
                        out.put(0, moved, pr[k]);
                }
        });
        return;
    }
    default: frame::user_error(msg::invalid_mode);
    }
}

template <class T, class S> void assign(sparse_matrix<T>& a, S& src, const sparse_subscript_info& info)
{
    if (static_cast<std::uint32_t>(info.mode) > static_cast<std::uint32_t>(mode_linear))
        frame::user_error(msg::invalid_mode);
    if (info.is_delete)
        return delete_entries(a, info);
    // The descriptor's size is A's, grown; a target without elements stores
    // nothing to lose and takes the shape given (A(k) = B makes it one row).
    if (a.numel() != 0 && (info.rows < a.rows() || info.cols < a.cols()))
        descriptor_misfit();
    switch (info.mode) {
    case mode_colon: return assign_colon(a, src, info);
    case mode_colon_colon: return assign_colon_colon(a, src, info);
    case mode_colon_cols: return assign_columns(a, src, info);
    case mode_rows_colon: return assign_rows(a, src, info);
    default: return assign_positions(a, src, info);
    }
}

// A new variable: X(:) = B is a row of B's elements, X(:,:) = B a copy of B.
template <class T, class S> void assign_new(sparse_matrix<T>& a, const S& src, std::int32_t mode)
{
    if (mode == mode_colon) {
        if (src.rows >= 2 && src.cols >= 2)
            frame::user_error(msg::value_row_or_column);
        build<T>(a, 1, src.numel, [&](column_writer<T>& out) { src.each([&](long k, const T& v) { out.put(0, k, v); }); });
        return;
    }
    build<T>(a, src.rows, src.cols, [&](column_writer<T>& out) {
        for (long c = 0; c < src.cols; ++c)
            src.each_in_column(c, [&](long r, const T& v) { out.put(r, c, v); });
    });
}

} // namespace sparse_assign_detail

namespace sparse_assign_detail {

// One set of paths per target class serves every dense value class: a value
// of another class is converted to the target's elements first (the paths
// read every element of a dense value anyway).
template <class T> void assign_dense(sparse_matrix<T>& a, const matrix<T>& b, const sparse_subscript_info& info)
{
    dense_source<T, T> src(b);
    assign(a, src, info);
}

} // namespace sparse_assign_detail

template <class T, class U>
void sparse_index_assign(sparse_matrix<T>& a, const matrix<U>& b, const sparse_subscript_info& info)
{
    if constexpr (std::is_same_v<T, U>) {
        sparse_assign_detail::assign_dense(a, b, info);
    } else {
        matrix<T> converted(b.dims(), uninitialized);
        const U* from = b.data();
        T* to = converted.data();
        for (long k = 0; k < b.numel(); ++k)
            to[k] = rules::assign_element<T>(from[k]);
        sparse_assign_detail::assign_dense(a, converted, info);
    }
}

template <class T, class U> void sparse_sparse_index_assign(sparse_matrix<T>& a, const sparse_matrix<U>& b,
                                                            const sparse_subscript_info& info,
                                                            const bool& target_existed)
{
    sparse_assign_detail::sparse_source<T, U> src(b);
    if (!target_existed && (info.mode == mode_colon || info.mode == mode_colon_colon))
        return sparse_assign_detail::assign_new(a, src, info.mode);
    sparse_assign_detail::assign(a, src, info);
}

} // namespace zenvol

// Members of the explicit instantiation lists: target class T, value class U.
#define ZV_SPARSE_INDEX_ASSIGN(T, U)                                                                                   \
    template void sparse_index_assign<element_t<T>, element_t<U>>(                                                     \
        sparse_matrix<element_t<T>>&, const matrix<element_t<U>>&, const sparse_subscript_info&);
#define ZV_SPARSE_SPARSE_INDEX_ASSIGN(T, U)                                                                            \
    template void sparse_sparse_index_assign<element_t<T>, element_t<U>>(                                              \
        sparse_matrix<element_t<T>>&, const sparse_matrix<element_t<U>>&, const sparse_subscript_info&, const bool&);
// Every member whose target class is T: the fourteen dense values and the five
// sparse ones.
#define ZV_SPARSE_ASSIGN_TARGET(T)                                                                                     \
    ZV_DENSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SPARSE_INDEX_ASSIGN, T)                                                       \
    ZV_SPARSE_CLASSES(ZV_PAIR_SWAPPED, ZV_SPARSE_SPARSE_INDEX_ASSIGN, T)
