/*
 * Runs one intersect call from two payload objects to the finished outputs. intersect_typed gives
 * out[0] its class, checks the operands and then takes one of two paths. Two sparse operands stay
 * as lists of stored entries, while any other pair is viewed or expanded as full column-major
 * lists. Either way a kernel fills a value or row list and the shared index lists, and C is built
 * from the former. The index lists become ia and ib last, because their length is known only once
 * the kernel has run.
 */
#pragma once
// The drivers of intersect, one template over the payload pair of A and B:
// both dense (or string), one dense and one sparse of the same element type,
// or both sparse. A driver checks the 'rows' column counts, answers an empty
// operand, hands lists to one kernel and shapes C, ia and ib. Instantiated
// per class in the intersect_*.cpp files.
#include "frame/frame.hpp"
#include "sets/intersect_kernels.hpp"
#include "sets/messages.hpp"

namespace zenvol::sets {

// Tested at compile time in intersect_typed, so a string or dense pair never instantiates the
// triplet and sparse_matrix code.
template <class P> inline constexpr bool is_sparse_payload = false;
template <class T> inline constexpr bool is_sparse_payload<sparse_matrix<T>> = true;

// out must hold at least C; its size tells how many index outputs are wanted.
template <class PA, class PB>
void intersect_typed(const zo_obj& a, const zo_obj& b, Outs& out, const bool& sorted, const bool& rows);

// C of a dense class (or string) from the kernel's values, n-by-1 or 1-by-n.
template <class T> void intersect_dense_values(Outs& out, const std::vector<T>& values, bool one_row)
{
    out[0]->copy_on_write(false);
    auto& c = out[0]->get<matrix<T>>();
    const long n = long(values.size());
    const dim_vec dims = one_row ? dim_vec{1, n} : dim_vec{n, 1};
    // Strings need constructed elements before std::copy can assign to them, so only trivially
    // copyable classes may start from raw storage.
    if constexpr (std::is_trivially_copyable_v<T>)
        c = matrix<T>(dims, uninitialized); // written once, below
    else
        c.resize(dims);
    std::copy(values.begin(), values.end(), c.data());
}

// C of a sparse class from its values: zeros stay implicit.
template <class T> void intersect_sparse_values_out(Outs& out, int code, const std::vector<T>& values, bool one_row)
{
    std::vector<triplet<T>> t;
    t.reserve(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        t.push_back(one_row ? triplet<T>{0, long(k), values[k]} : triplet<T>{long(k), 0, values[k]});
    // n counts a common zero too, so the values 0, 5, 7 give a length of 3 even though the zero is
    // not stored.
    const long n = long(values.size());
    out[0] = std::make_shared<zo_obj>(code, new sparse_matrix<T>(t, one_row ? 1 : n, one_row ? n : 1));
}

// ia and ib as n-by-1 double columns, n the length of ia.
inline void intersect_index_outputs(Outs& out, const index_lists& idx)
{
    // With C alone the loop body never runs, which matters because idx is then empty and idx[0]
    // does not exist.
    for (std::size_t k = 1; k < out.size(); ++k) {
        const auto& list = idx[k - 1];
        const long n = long(idx[0].size());
        auto* m = new matrix<double>(dim_vec{n, 1}, uninitialized);
        std::copy_n(list.begin(), n, m->data());
        *out[k] = zo_obj(tc_double, m);
    }
}

// Every element of a dense payload, or of a sparse one in full.
template <class T> std::span<const T> intersect_full_list(const matrix<T>& m, std::vector<T>&)
{
    // A view of the matrix's own storage without a copy; the unnamed room only keeps the call the
    // same for both overloads.
    return {m.data(), std::size_t(m.numel())};
}
template <class T> std::span<const T> intersect_full_list(const sparse_matrix<T>& s, std::vector<T>& room)
{
    // The zeros must be in place first, since sparse_full_values writes the stored entries only.
    // The returned span points into room, which has to outlive it.
    room.assign(std::size_t(s.numel()), T{});
    sparse_full_values(s, room);
    return {room.data(), room.size()};
}

template <class T>
void intersect_sparse_pair(const sparse_matrix<T>& a, const sparse_matrix<T>& b, int code, Outs& out,
                           index_lists& idx, const bool& sorted, const bool& rows)
{
    const std::int64_t count = std::int64_t(out.size()) - 1;
    if (rows) {
        // Column j of a transpose is row j of the operand, so its entries lie side by side. ra, rb
        // and rc only point into at and bt, which must live until the triplets are copied.
        const sparse_matrix<T> at = a.transpose(), bt = b.transpose();
        std::vector<sparse_row<T>> ra, rb, rc;
        intersect_sparse_row_lists(at, ra);
        intersect_sparse_row_lists(bt, rb);
        intersect_sparse_rows(ra, rb, rc, idx, sorted, count);
        std::vector<triplet<T>> t;
        for (std::size_t r = 0; r < rc.size(); ++r)
            for (std::int64_t k = 0; k < rc[r].count; ++k)
                t.push_back({long(r), rc[r].cols[k], rc[r].values[k]});
        // The width comes from A, as trailing columns of zeros leave no triplet to show it.
        out[0] = std::make_shared<zo_obj>(code, new sparse_matrix<T>(t, long(rc.size()), a.cols()));
        return;
    }
    std::vector<T> c;
    if (count == 0) {
        std::vector<T> va(std::size_t(a.nnz())), vb(std::size_t(b.nnz()));
        // Unsorted, A's zero has to sit where it first appears: the column 0, 5, 0, 5 gives 0, 5,
        // 5. Sorted, it is just appended, giving 5, 5, 0. B's order never affects C, so its zero
        // is always appended.
        intersect_sparse_values(a, va, sorted);
        intersect_sparse_values(b, vb, true);
        intersect_elements<T>(va, vb, c, idx, sorted, count);
    } else {
        // List places no longer equal matrix positions here, so each entry carries its own. In the
        // column 0, 5, 0, 5 the first 5 has position 1 and yields index 2.
        std::vector<sparse_position_entry<T>> ea(std::size_t(a.nnz())), eb(std::size_t(b.nnz()));
        intersect_sparse_entries(a, ea, sorted);
        intersect_sparse_entries(b, eb, true);
        intersect_sparse_elements(ea, eb, c, idx, sorted, count);
    }
    intersect_sparse_values_out(out, code, c, a.rows() == 1 && b.rows() == 1);
}

template <class PA, class PB>
void intersect_typed(const zo_obj& a, const zo_obj& b, Outs& out, const bool& sorted, const bool& rows)
{
    using T = typename PA::value_type;
    constexpr bool any_sparse = is_sparse_payload<PA> || is_sparse_payload<PB>;
    const PA& pa = a.get<PA>();
    const PB& pb = b.get<PB>();
    // C takes the class of the sparse operand when one is sparse, else A's.
    const int code = !is_sparse_payload<PA> && is_sparse_payload<PB> ? b.type : a.type;
    out[0]->reset(code, false);
    // The number of index outputs: three outputs give 2, for ia and ib.
    const std::int64_t count = std::int64_t(out.size()) - 1;
    // Tested before the empty case, so a 0-by-3 operand against a 2-by-4 one is still an error.
    if (rows && pa.cols() != pb.cols())
        frame::user_error(sets_msg::rows_columns_differ);
    // C is 0-by-1 with 'rows' as well, and the untouched index lists make ia and ib 0-by-1.
    if (pa.is_empty() || pb.is_empty()) {
        out[0]->copy_on_write(false);
        out[0]->base()->resize(dim_vec{0, 1});
        return intersect_index_outputs(out, index_lists(std::size_t(count)));
    }
    // One list per index output must exist beforehand, because the kernels append to idx[0] and
    // idx[1] without resizing idx.
    index_lists idx(static_cast<std::size_t>(count));
    if constexpr (is_sparse_payload<PA> && is_sparse_payload<PB>) {
        intersect_sparse_pair(pa, pb, code, out, idx, sorted, rows);
    } else {
        // Declared out here because la, lb and the row references may point into these buffers
        // until C is written.
        std::vector<T> room_a, room_b;
        const std::span<const T> la = intersect_full_list(pa, room_a), lb = intersect_full_list(pb, room_b);
        if (rows) {
            // Row i starts at element i and steps by the row count: in a 3-by-2 matrix row 1 reads
            // elements 1 and 4.
            const auto ra = dense_rows_of(la.data(), pa.rows(), pa.cols());
            const auto rb = dense_rows_of(lb.data(), pb.rows(), pb.cols());
            std::vector<dense_row<T>> rc;
            intersect_rows(ra, rb, rc, idx, sorted, count);
            const long m = long(rc.size()), n = pa.cols();
            if constexpr (any_sparse) {
                std::vector<triplet<T>> t;
                t.reserve(std::size_t(m * n));
                for (long i = 0; i < m; ++i)
                    for (long j = 0; j < n; ++j)
                        t.push_back({i, j, rc[std::size_t(i)].p[j * rc[std::size_t(i)].ld]});
                out[0] = std::make_shared<zo_obj>(code, new sparse_matrix<T>(t, m, n));
            } else {
                out[0]->copy_on_write(false);
                auto& c = out[0]->get<matrix<T>>();
                c.resize(dim_vec{m, n});
                // Source and target strides differ: ld is A's row count, m that of C. With 4 rows
                // in A and 2 in C, column 1 of C's row 1 goes to slot 3 and is read 4 elements
                // past the row's start.
                for (long j = 0; j < n; ++j)
                    for (long i = 0; i < m; ++i)
                        c.data()[j * m + i] = rc[std::size_t(i)].p[j * rc[std::size_t(i)].ld];
            }
        } else {
            std::vector<T> c;
            intersect_elements<T>(la, lb, c, idx, sorted, count);
            // C is a row only if both operands are; 1-by-3 against 3-by-1 gives a column.
            const bool one_row = pa.rows() == 1 && pb.rows() == 1;
            if constexpr (any_sparse)
                intersect_sparse_values_out(out, code, c, one_row);
            else
                intersect_dense_values(out, c, one_row);
        }
    }
    intersect_index_outputs(out, idx);
}

// The explicit instances, one per payload pair.
#define ZV_INTERSECT_SAME(C)                                                                                       \
    template void intersect_typed<matrix<element_t<C>>, matrix<element_t<C>>>(const zo_obj&, const zo_obj&, Outs&, \
                                                                              const bool&, const bool&);
// Both operand orders are needed, since A alone decides the order of first appearance and which
// copy C receives.
#define ZV_INTERSECT_DENSE_SPARSE(C)                                                                             \
    template void intersect_typed<matrix<element_t<C>>, sparse_matrix<element_t<C>>>(                            \
        const zo_obj&, const zo_obj&, Outs&, const bool&, const bool&);                                          \
    template void intersect_typed<sparse_matrix<element_t<C>>, matrix<element_t<C>>>(                            \
        const zo_obj&, const zo_obj&, Outs&, const bool&, const bool&);
#define ZV_INTERSECT_BOTH_SPARSE(C)                                                                              \
    template void intersect_typed<sparse_matrix<element_t<C>>, sparse_matrix<element_t<C>>>(                     \
        const zo_obj&, const zo_obj&, Outs&, const bool&, const bool&);

} // namespace zenvol::sets
