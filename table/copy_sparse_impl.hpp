/*
 * Replaces a sparse variable's content by assembling a complete new matrix and assigning it over
 * the old one, so nothing is inserted into existing storage. value_reader gives dense and sparse
 * values one interface, column_builder collects the surviving entries, and
 * copy_into_sparse_table_variable drives both through the columns in order. For a sparse value,
 * load(c) has to run before at(k, c). The macros at the end turn pairs of class codes into
 * explicit instantiations.
 */
#pragma once
// The sparse members of the table variable copy: one template over the
// variable's element type and the value (a dense matrix<E> or a
// sparse_matrix<E>). Every path rebuilds the variable once, column by
// column, rows ascending; a written zero (false) leaves no stored entry.
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/classes.hpp"
#include "frame/element_rules.hpp"
#include "table/assign.hpp"

namespace zenvol {

namespace table_sparse {

// Decides at compile time whether the value has nnz, jc, ir and pr, so that the branch using them
// is not instantiated for a dense matrix.
template <class S> struct is_sparse_payload : std::false_type {};
template <class E> struct is_sparse_payload<sparse_matrix<E>> : std::true_type {};

// The new content of a variable, built column by column.
template <class T> class column_builder {
public:
    // One offset per column plus a leading one that stays 0, the start of column 0.
    explicit column_builder(long cols) : jc_(static_cast<std::size_t>(cols + 1), 0) {}
    // Rows must arrive in ascending order within a column: the order is neither checked nor
    // repaired here.
    void put(long r, const T& x)
    {
        if (is_stored_zero(x))
            return;
        ir_.push_back(r);
        pr_.push_back(x);
    }
    // Records the running entry count, which is both the end of column c and the start of column c
    // + 1. It must be called for empty columns too, or their offset stays 0. Columns holding 2, 0
    // and 1 entries give 0, 2, 2, 3.
    void end_column(long c) { jc_[static_cast<std::size_t>(c + 1)] = static_cast<long>(ir_.size()); }
    void reserve(std::size_t n)
    {
        ir_.reserve(n);
        pr_.reserve(n);
    }
    sparse_matrix<T> build(long rows, long cols) const
    {
        const long nnz = static_cast<long>(ir_.size());
        sparse_matrix<T> m(rows, cols, nnz);
        std::copy(ir_.begin(), ir_.end(), m.ir());
        std::copy(pr_.begin(), pr_.end(), m.pr());
        std::copy(jc_.begin(), jc_.end(), m.jc());
        // Columns are packed without slack, so each column's end is the next one's start: offsets
        // 0, 2, 2, 3 give ends 2, 2, 3.
        std::copy(jc_.begin() + 1, jc_.end(), m.jce());
        return m;
    }

private:
    std::vector<long> ir_;
    std::vector<T> pr_;
    std::vector<long> jc_;
};

// The value's row k of column c, converted; a sparse value's column is
// first spread into a buffer of its rows (load), then read by row.
template <class T, class S> class value_reader;

template <class T, class E> class value_reader<T, matrix<E>> {
public:
    // Keeps a reference to the value, which must outlive the reader.
    explicit value_reader(const matrix<E>& v) : v_(v), rows_(v.dims()[0]) {}
    long rows() const { return rows_; }
    long width() const { return row_width(v_.dims()); }
    void load(long) {}
    // Column-major lookup: with 4 rows, row 1 of column 2 is element 2 * 4 + 1 = 9.
    T at(long k, long c) const { return rules::assign_element<T>(v_.data()[c * rows_ + k]); }

private:
    const matrix<E>& v_;
    long rows_;
};

template <class T, class E> class value_reader<T, sparse_matrix<E>> {
public:
    explicit value_reader(const sparse_matrix<E>& v) : v_(v), rows_(v.dims()[0]) {}
    long rows() const { return rows_; }
    long width() const { return v_.dims()[1]; }
    // Moves the buffer from the previously loaded column to column c, converting each stored entry
    // to the variable's element type.
    void load(long c)
    {
        if (buffer_.empty())
            buffer_.assign(static_cast<std::size_t>(rows_), T{});
        // Only rows filled by the previous column are cleared, so after the first allocation a
        // load costs time in proportion to stored entries, not to the row count.
        for (long r : touched_)
            buffer_[static_cast<std::size_t>(r)] = T{};
        touched_.clear();
        for (long k = v_.jc()[c]; k < v_.jc()[c + 1]; ++k) {
            buffer_[static_cast<std::size_t>(v_.ir()[k])] = rules::assign_element<T>(v_.pr()[k]);
            touched_.push_back(v_.ir()[k]);
        }
    }
    // Valid after load(c).
    T at(long k, long) const { return buffer_[static_cast<std::size_t>(k)]; }

private:
    const sparse_matrix<E>& v_;
    long rows_;
    std::vector<T> buffer_;
    std::vector<long> touched_;
};

// The distinct listed rows, ascending, each with the ordinal of its last listing.
inline std::vector<std::pair<long, long>> last_listings(const std::vector<long>& positions)
{
    std::vector<std::pair<long, long>> rows(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        rows[k] = {positions[k], static_cast<long>(k)};
    // Pairs sort by row and then by ordinal, so the last listing of a repeated row ends its group.
    // Positions {3, 1, 3} sort to (1,1), (3,0), (3,2), and (1,1), (3,2) are kept.
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<long, long>> last;
    last.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (k + 1 == rows.size() || rows[k + 1].first != rows[k].first)
            last.push_back(rows[k]);
    return last;
}

} // namespace table_sparse

// The old matrix stays readable until the final assignment, which the listed-rows path needs
// because it merges old entries with new ones.
template <class T, class S>
void copy_into_sparse_table_variable(sparse_matrix<T>& variable, const S& value, const table_subscript_info& info)
{
    using namespace table_sparse;
    value_reader<T, S> in(value);
    const long rows = variable.dims()[0], cols = variable.dims()[1];
    const long value_rows = in.rows();
    check_table_write(rows, cols, value_rows, in.width(), info);
    // A one-row value supplies that row to every selected row of the variable.
    const bool broadcast = value_rows == 1;
    column_builder<T> out(cols);

    if (writes_all_rows(info)) {
        if (broadcast) {
            for (long c = 0; c < cols; ++c) {
                in.load(c);
                const T x = in.at(0, c);
                // A zero leaves the whole column empty, so the row loop is skipped.
                if (!is_stored_zero(x))
                    for (long r = 0; r < rows; ++r)
                        out.put(r, x);
                out.end_column(c);
            }
        } else if constexpr (is_sparse_payload<S>::value) {
            // An upper bound: entries that become zero in conversion are dropped by put. The
            // stored entries are walked directly, without load.
            out.reserve(static_cast<std::size_t>(value.nnz()));
            for (long c = 0; c < cols; ++c) {
                for (long k = value.jc()[c]; k < value.jc()[c + 1]; ++k)
                    out.put(value.ir()[k], rules::assign_element<T>(value.pr()[k]));
                out.end_column(c);
            }
        } else {
            // Room for exactly the entries that stay: one counting pass.
            std::size_t count = 0;
            // Each element is converted twice, once to count and once to store, in exchange for a
            // single allocation of the right size.
            for (long c = 0; c < cols; ++c)
                for (long r = 0; r < rows; ++r)
                    count += !is_stored_zero(in.at(r, c));
            out.reserve(count);
            for (long c = 0; c < cols; ++c) {
                for (long r = 0; r < rows; ++r)
                    out.put(r, in.at(r, c));
                out.end_column(c);
            }
        }
        variable = out.build(rows, cols);
        return;
    }

    // Listed rows: the variable's other entries stay; each listed row takes
    // the value row of its last listing.
    const auto listed = last_listings(info.row_positions);
    // A starting size, not a limit: listed rows can add entries in several columns, and the
    // vectors then grow.
    out.reserve(static_cast<std::size_t>(variable.nnz()) + listed.size());
    // These pointers refer to the variable's old storage and must not be used after the assignment
    // below.
    const long* jc = variable.jc();
    const long* ir = variable.ir();
    const T* pr = variable.pr();
    for (long c = 0; c < cols; ++c) {
        in.load(c);
        long k = jc[c];
        const long end = jc[c + 1];
        // Merges two ascending sequences, the old entries and the listed rows. With old entries in
        // rows 0, 2, 5 and listed rows 2, 3, row 0 is copied, 2 is replaced, 3 is added and 5 is
        // copied by the loop after this one.
        for (const auto& [row, ordinal] : listed) {
            for (; k < end && ir[k] < row; ++k)
                out.put(ir[k], pr[k]);
            // The old entry of a listed row is passed over, so writing a zero there removes it.
            if (k < end && ir[k] == row)
                ++k;
            out.put(row, in.at(broadcast ? 0 : ordinal, c));
        }
        for (; k < end; ++k)
            out.put(ir[k], pr[k]);
        out.end_column(c);
    }
    variable = out.build(rows, cols);
}

} // namespace zenvol

// A is the variable's class code and B the value's. The names are unqualified, so the macro has to
// be expanded inside namespace zenvol.
#define ZV_COPY_SPARSE_FROM_DENSE(A, B)                                                                            \
    template void copy_into_sparse_table_variable<element_t<A>, matrix<element_t<B>>>(                            \
        sparse_matrix<element_t<A>>&, const matrix<element_t<B>>&, const table_subscript_info&);
#define ZV_COPY_SPARSE_FROM_SPARSE(A, B)                                                                           \
    template void copy_into_sparse_table_variable<element_t<A>, sparse_matrix<element_t<B>>>(                     \
        sparse_matrix<element_t<A>>&, const sparse_matrix<element_t<B>>&, const table_subscript_info&);
