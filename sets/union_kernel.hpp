#pragma once
// The union kernels: one template over the class of C. Both operands are
// brought to that class, joined into one array (a column of all elements, or
// [A; B] with 'rows'), handed to unique, and unique's positions are split
// into ia (into A) and ib (into B).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "concat/concat.hpp"
#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "sets/float_words.hpp"
#include "sets/intersect_kernels.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "sets/teams.hpp"
#include "zenvol/numeric_cast.hpp"
#include "zenvol/sparse.hpp"

namespace zenvol::sets {

// The option words of one union call as its parser read them: "rows" and
// "row" 1 when given, "order_or_legacy" 0 sorted, 1 stable, 2 legacy.
using union_options = std::map<std::string, int>;

inline bool union_rows_mode(union_options& options) { return options["rows"] == 1 || options["row"] == 1; }

// Operands of the text class: char and cell arrays become string arrays,
// numeric and logical ones are written as text, string arrays stay.
void union_text_operands(Ins& operands);

// The sparse families: each operand to the kernel's sparse class, or to the
// dense class of its element type when it is dense; and their join, one
// column of nA + nB elements with every zero implicit.
template <int R> void union_sparse_operands(Ins& operands);
template <int R> W union_join_sparse(const Ins& operands);

// Brings the two operands (entries of the kernel's own list) to class R.
template <int R> void union_convert(Ins& operands)
{
    if constexpr (frame::is_dense_class(R)) {
        for (V& op : operands)
            if (op->type != R)
                op = internal::matrix_numeric_cast<R>(op);
    } else if constexpr (R == tc_string) {
        union_text_operands(operands);
    } else {
        union_sparse_operands<R>(operands);
    }
}

namespace union_detail {

inline void check_columns(const zo_obj& a, const zo_obj& b)
{
    if (a.base()->cols() != b.base()->cols())
        frame::user_error(sets_msg::set_rows_columns);
}

// Slot 0's value emptied to class R, every further slot's to double.
inline void reset_outputs(Outs& out, int code)
{
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k]->reset(k == 0 ? code : tc_double, false);
}

inline W join_rows(const Ins& operands)
{
    Ins args{operands[0], operands[1]};
    Outs slot = frame::fresh_slots(1);
    vertcat_entry(args, slot);
    return slot[0];
}

// Elements of both dense (or string) operands, A's then B's, as one column.
template <class T> W join_elements(int code, const Ins& operands)
{
    const matrix<T>& a = operands[0]->get<matrix<T>>();
    const matrix<T>& b = operands[1]->get<matrix<T>>();
    const dim_vec dims{a.numel() + b.numel(), 1};
    matrix<T>* x;
    if constexpr (std::is_trivially_copyable_v<T>)
        x = new matrix<T>(dims, uninitialized);
    else
        x = new matrix<T>(dims);
    W value = std::make_shared<zo_obj>(code, x);
    std::copy_n(a.data(), a.numel(), x->data());
    std::copy_n(b.data(), b.numel(), x->data() + a.numel());
    return value;
}

// C from a k-by-1 column to a 1-by-k row, its elements in their order.
template <int R> W as_row(const W& c)
{
    using T = element_t<R>;
    if constexpr (frame::is_sparse_class(R)) {
        const sparse_matrix<T>& s = c->get<sparse_matrix<T>>();
        return std::make_shared<zo_obj>(R, new sparse_matrix<T>(s.transpose()));
    } else {
        W row = std::make_shared<zo_obj>(*c);
        row->copy_on_write(false);
        matrix<T>& m = row->get<matrix<T>>();
        m.reshape(dim_vec{m.cols(), m.rows()});
        return row;
    }
}

// C alone in sorted order, nothing else asked, for classes whose values sort
// as plain keys: X (the kernel's own) is sorted in place and cut to its
// distinct values, giving what unique gives. Equal integers are equal bits;
// among floats only -0 and +0 are equal with other bits, and C keeps the zero
// met first, then every NaN in storage order. ia and ib, which nobody reads,
// are not built.
template <class T> constexpr bool sorts_as_keys = (std::is_integral_v<T> && sizeof(T) >= 2) ||
                                                  std::is_same_v<T, double> || std::is_same_v<T, float>;

template <class T> W sorted_distinct(int code, const W& x, bool as_row)
{
    matrix<T>& m = x->get<matrix<T>>();
    const long n = m.numel();
    const frame::key_sorter sorter;
    if constexpr (std::is_integral_v<T>) {
        T* p = m.data();
        sorter(p, static_cast<std::size_t>(n), true);
        const long k = static_cast<long>(std::unique(p, p + n) - p);
        auto* c = new matrix<T>(as_row ? dim_vec{1, k} : dim_vec{k, 1}, uninitialized);
        W value = std::make_shared<zo_obj>(code, c);
        std::copy_n(p, k, c->data());
        return value;
    } else {
        // Scratch pages: a list of 1e7 words taken from the heap was faulted in afresh on every call.
        frame::scratch_vector<float_word<T>> words;
        words.reserve(static_cast<std::size_t>(n));
        frame::scratch_vector<T> nans;
        T first_zero{};
        bool zero_seen = false;
        for (const T v : m) {
            if (v != v) {
                nans.push_back(v);
            } else if (v == 0) {
                if (!zero_seen)
                    first_zero = v;
                zero_seen = true;
                words.push_back(to_word(T{}));
            } else {
                words.push_back(to_word(v));
            }
        }
        sorter(words.data(), words.size(), true);
        const long k = static_cast<long>(std::unique(words.begin(), words.end()) - words.begin());
        const long total = k + static_cast<long>(nans.size());
        auto* c = new matrix<T>(as_row ? dim_vec{1, total} : dim_vec{total, 1}, uninitialized);
        W value = std::make_shared<zo_obj>(code, c);
        T* pc = c->data();
        for (long i = 0; i < k; ++i)
            pc[i] = words[static_cast<std::size_t>(i)] == to_word(T{}) ? first_zero : from_word<T>(words[static_cast<std::size_t>(i)]);
        std::copy(nans.begin(), nans.end(), pc + k);
        return value;
    }
}

// Entries of I above nA name elements (rows) of B; ia and ib keep I's order.
void split_positions(const zo_obj& positions, long na, bool as_rows, Outs& out);

// [C, ia, ib] in sorted order, first occurrences, for operands whose sorts
// each run on one thread: A and B are sorted into runs at once on two
// threads, where unique of their join sorts them as one list on one, and
// the two lists of runs are merged. The same results: each value of both
// comes from A (A's elements come first in the join), a value's first
// element in A or B is its run's first item, and the NaNs follow in storage
// order, A's before B's. False (nothing written) for other operands.
template <class T> bool sorted_union_at_once(int code, const matrix<T>& a, const matrix<T>& b, bool as_row, Outs& out)
{
    using O = order<T>;
    const long na = a.numel(), nb = b.numel();
    if (na == 0 || nb == 0 || !sort_at_once(na, nb))
        return false;
    const T* pa = a.data();
    const T* pb = b.data();
    list_runs ra, rb;
    frame::share_tasks(2, 2, [&](int k) {
        if (k == 0)
            runs_of_list<T>(na, [&](std::int64_t i) -> const T& { return pa[i]; }, ra);
        else
            runs_of_list<T>(nb, [&](std::int64_t i) -> const T& { return pb[i]; }, rb);
    });
    const std::int64_t ga = ra.r.count(), gb = rb.r.count();
    // emit(from_a, place) for each entry of C in its order.
    auto merge = [&](auto&& emit) {
        std::int64_t i = 0, j = 0;
        while (i < ga || j < gb) {
            const int c = i == ga ? 1 : j == gb ? -1 : element_compare<T>(pa[ra.first(i)], pb[rb.first(j)]);
            if (c <= 0) {
                emit(true, ra.first(i++));
                j += c == 0;
            } else {
                emit(false, rb.first(j++));
            }
        }
        if constexpr (O::has_nan) {
            for (long p = 0; p < na && ra.r.starts[std::size_t(ga)] < na; ++p)
                if (O::is_nan(pa[p]))
                    emit(true, p);
            for (long p = 0; p < nb && rb.r.starts[std::size_t(gb)] < nb; ++p)
                if (O::is_nan(pb[p]))
                    emit(false, p);
        }
    };
    long ka = 0, kb = 0;
    merge([&](bool from_a, std::int64_t) { ++(from_a ? ka : kb); });
    auto shape = [](long k, bool row) { return row ? dim_vec{1, k} : dim_vec{k, 1}; };
    auto* c = new matrix<T>(shape(ka + kb, as_row), uninitialized);
    W c_value = std::make_shared<zo_obj>(code, c);
    matrix<double>*ia_m = nullptr, *ib_m = nullptr;
    W ia = index_value(ka, 1, ia_m), ib = index_value(kb, 1, ib_m);
    T* pc = c->data();
    double* pia = ia_m->data();
    double* pib = ib_m->data();
    merge([&](bool from_a, std::int64_t p) {
        *pc++ = from_a ? pa[p] : pb[p];
        *(from_a ? pia++ : pib++) = double(p + 1);
    });
    out[0] = std::move(c_value);
    out[1] = std::move(ia);
    if (out.size() >= 3)
        out[2] = std::move(ib);
    return true;
}

} // namespace union_detail

template <int R> void union_kernel(const Ins& in, Outs& out, union_options& options)
{
    const bool rows = union_rows_mode(options);
    const bool legacy = options["order_or_legacy"] == 2;
    if (rows)
        union_detail::check_columns(*in[0], *in[1]);
    Ins operands{in[0], in[1]};
    union_convert<R>(operands);
    union_detail::reset_outputs(out, R);

    const payload_base& a = *operands[0]->base();
    const payload_base& b = *operands[1]->base();
    const long na = rows ? a.rows() : a.numel();
    const bool one_row_each = a.rows() == 1 && b.rows() == 1;
    if constexpr (frame::is_dense_class(R) && union_detail::sorts_as_keys<element_t<R>>) {
        using T = element_t<R>;
        if (!rows && in.size() == 2 && out.size() >= 2 &&
            union_detail::sorted_union_at_once<T>(R, operands[0]->get<matrix<T>>(), operands[1]->get<matrix<T>>(),
                                                  one_row_each, out))
            return;
    }
    W x;
    if (rows)
        x = union_detail::join_rows(operands);
    else if constexpr (frame::is_sparse_class(R))
        x = union_join_sparse<R>(operands);
    else
        x = union_detail::join_elements<element_t<R>>(R, operands);

    if constexpr (frame::is_dense_class(R) && union_detail::sorts_as_keys<element_t<R>>) {
        if (!rows && in.size() == 2 && out.size() == 1) {
            out[0] = union_detail::sorted_distinct<element_t<R>>(R, x, one_row_each);
            return;
        }
    }

    Ins args{x};
    args.insert(args.end(), in.begin() + 2, in.end());
    Outs found = frame::fresh_slots(2);
    builtin_unique(args, found);

    out[0] = !rows && one_row_each ? union_detail::as_row<R>(found[0]) : found[0];
    union_detail::split_positions(*found[1], na, legacy && one_row_each, out);
}

// The members are instantiated in one file per family.
#define ZV_UNION_KERNEL_EXTERN(C) extern template void union_kernel<C>(const Ins&, Outs&, union_options&);
ZV_DENSE_CLASSES(ZV_UNION_KERNEL_EXTERN)
ZV_SPARSE_CLASSES(ZV_UNION_KERNEL_EXTERN)
ZV_UNION_KERNEL_EXTERN(tc_string)
#undef ZV_UNION_KERNEL_EXTERN

} // namespace zenvol::sets
