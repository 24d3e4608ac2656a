#pragma once
// The setxor workers: the steps every result class shares, and what each
// family (integer, other dense, sparse, text) does its own way: the casts,
// the element-mode join and the final order. A worker compares nothing
// itself: intersect, setdiff (once per operand), unique and sort do.
#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>
#include <vector>

#include "concat/concat.hpp"
#include "frame/element_rules.hpp"
#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "frame/frame.hpp"
#include "sets/float_words.hpp"
#include "sets/messages.hpp"
#include "sets/set_operands.hpp"
#include "sets/setxor_workers.hpp"
#include "sets/teams.hpp"
#include "sort/sort.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol::sets {

enum class setxor_family { integer, dense, sparse, text };

constexpr setxor_family setxor_family_of(int k)
{
    return is_integer_code(k) ? setxor_family::integer
           : is_sparse_code(k) ? setxor_family::sparse
           : k == tc_string    ? setxor_family::text
                               : setxor_family::dense;
}

// ---- the shared steps ------------------------------------------------------------------

inline void setxor_check_rows(const V& a, const V& b)
{
    const dim_vec da = internal::getDimVec(a), db = internal::getDimVec(b);
    if (da.size() > 2 || db.size() > 2)
        frame::user_error(sets_msg::setxor_rows_2d);
    if (da[1] != db[1])
        frame::user_error(sets_msg::set_rows_columns);
}

// One call of a builtin with one fresh output slot; its result as the slot stands.
inline W setxor_call(void (*fn)(Ins&, Outs&), Ins in)
{
    Outs slot = frame::fresh_slots(1);
    fn(in, slot);
    return slot[0];
}

// The values (rows) common to A and B. intersect may put converted operands
// into the vector it is given: it gets a copy. In 'rows' mode an empty
// intersection gets A's columns, as setdiff compares rows of equal width.
inline W setxor_intersection(const Ins& args, bool rows)
{
    W common = setxor_call(&builtin_intersect, args);
    if (rows && common->base()->is_empty()) {
        dim_vec dims = internal::getDimVec(args[0]);
        dims[0] = 0;
        common->copy_on_write(false);
        common->base()->resize(dims);
    }
    return common;
}

// setdiff(operand, common, words...): the part outside the intersection and
// its positions in the operand.
struct setxor_part {
    W values;
    W positions;
};

inline setxor_part setxor_difference(const V& operand, const V& common, const Ins& args)
{
    Ins in{operand, common};
    in.insert(in.end(), args.begin() + 2, args.end());
    // setdiff replaces slot 1, so the two slots may share one fresh value.
    const W fresh = std::make_shared<zo_obj>();
    Outs slots{fresh, fresh};
    builtin_setdiff(in, slots);
    return {slots[0], slots[1]};
}

// The parts of A and B outside the intersection. Operands whose sorts each
// run on one thread are taken apart at once on two (numeric classes without
// 'rows': their setdiff touches nothing the other reads); longer ones one
// after the other, each setdiff on the whole team. A failure of A's part is
// the one reported, as when A's part comes first.
inline std::pair<setxor_part, setxor_part> setxor_differences(const V& a, const V& b, const V& common,
                                                              const Ins& args, bool at_once_allowed)
{
    const long na = a->base()->numel(), nb = b->base()->numel();
    if (!at_once_allowed || !sort_at_once(na, nb)) {
        setxor_part pa = setxor_difference(a, common, args);
        return {std::move(pa), setxor_difference(b, common, args)};
    }
    setxor_part parts[2];
    std::exception_ptr failed[2];
    frame::share_tasks(2, 2, [&](int k) {
        try {
            parts[k] = setxor_difference(k == 0 ? a : b, common, args);
        } catch (...) {
            failed[k] = std::current_exception();
        }
    });
    for (const std::exception_ptr& f : failed)
        if (f)
            std::rethrow_exception(f);
    return {std::move(parts[0]), std::move(parts[1])};
}

// ---- casts -------------------------------------------------------------------------------

template <int K> void setxor_cast(V& operand)
{
    constexpr setxor_family family = setxor_family_of(K);
    if constexpr (family == setxor_family::text)
        text_to_string_mat_in_place(operand);
    else if constexpr (family == setxor_family::sparse)
        cast_in_place_to<element_t<K>>(operand);
    else if (operand->type != K)
        operand = internal::matrix_numeric_cast<K>(operand);
}

// A part in the class the join reads: setdiff gives each part its operand's
// class, so only the integer workers' restoration of a double part is ever
// more than a check.
template <int K> W setxor_part_in_class(const W& part)
{
    constexpr setxor_family family = setxor_family_of(K);
    if constexpr (family == setxor_family::text) {
        return part;
    } else if constexpr (family == setxor_family::sparse) {
        if (part->type == K || part->type == class_code_v<element_t<K>>)
            return part;
        V v = part;
        cast_in_place_to<element_t<K>>(v);
        return std::const_pointer_cast<zo_obj>(v);
    } else {
        if (part->type == K)
            return part;
        if constexpr (family == setxor_family::integer)
            if (part->type == tc_double)
                return setxor_round_to_class<element_t<K>>(part);
        return internal::matrix_numeric_cast<K>(part);
    }
}

// ---- joins -----------------------------------------------------------------------------

// 'rows' mode: A's rows above B's.
template <int K> W setxor_stack(const W& pa, const W& pb)
{
    W c = setxor_call(&vertcat_entry, Ins{pa, pb});
    if constexpr (setxor_family_of(K) == setxor_family::sparse)
        if (c->type != K)
            c = internal::matrix_numeric_cast<K>(c);
    return c;
}

// Element mode, dense and text classes: A's part then B's in storage order,
// a row when A and B both have one row, else a column.
template <int K> W setxor_join_dense(const zo_obj& pa, const zo_obj& pb, bool as_row)
{
    using T = element_t<K>;
    const auto& x = pa.get<matrix<T>>();
    const auto& y = pb.get<matrix<T>>();
    const long n = x.numel() + y.numel();
    const dim_vec dims = as_row ? dim_vec{1, n} : dim_vec{n, 1};
    matrix<T>* m;
    if constexpr (std::is_trivially_copyable_v<T>)
        m = new matrix<T>(dims, uninitialized);
    else
        m = new matrix<T>(dims);
    std::copy(x.begin(), x.end(), m->begin());
    std::copy(y.begin(), y.end(), m->begin() + x.numel());
    return std::make_shared<zo_obj>(K, m);
}

// Element mode, sparse classes: one column of numel(A's part) + numel(B's
// part) rows, so zeros after the last stored value stay.
template <int K> W setxor_join_sparse(const zo_obj& pa, const zo_obj& pb)
{
    using T = element_t<K>;
    std::vector<triplet<T>> list;
    std::int64_t position = 0;
    append_operand_triplets(pa, position, list);
    append_operand_triplets(pb, position, list);
    return sparse_column_value(list, position);
}

template <int K> W setxor_join(const W& pa, const W& pb, const V& a, const V& b)
{
    if constexpr (setxor_family_of(K) == setxor_family::sparse)
        return setxor_join_sparse<K>(*pa, *pb);
    else
        return setxor_join_dense<K>(*pa, *pb, a->base()->rows() == 1 && b->base()->rows() == 1);
}

// ---- order -------------------------------------------------------------------------------

// Sorted order: sort, or sortrows in 'rows' mode. sortrows takes no sparse
// class, so sparse rows are sorted as a dense copy and brought back to K.
template <int K> W setxor_sorted(const W& c, bool rows)
{
    if (!rows)
        return setxor_call(&builtin_sort, Ins{c});
    if constexpr (setxor_family_of(K) == setxor_family::sparse) {
        const W dense = internal::matrix_numeric_cast<class_code_v<element_t<K>>>(c);
        return internal::matrix_numeric_cast<K>(setxor_call(&builtin_sortrows, Ins{dense}));
    } else {
        return setxor_call(&builtin_sortrows, Ins{c});
    }
}

// ---- the integer workers' helpers -------------------------------------------------------

template <class T> W setxor_round_to_class(const V& source)
{
    const auto& s = source->get<matrix<double>>();
    auto* m = new matrix<T>(s.dims(), uninitialized);
    for (long i = 0; i < s.numel(); ++i)
        (*m)[i] = rules::to_integer<T>(s[i]);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// Keeps the entries q of ib (1-based positions) for which drop(q - 1) is
// false, in their order; ib is detached first and reshaped to a row when it
// had one row, else to a column. A position outside 1..count is kept.
template <class Drop> void setxor_keep_ib(const W& ib, long count, Drop drop)
{
    ib->copy_on_write(false);
    auto& m = ib->get<matrix<double>>();
    const bool one_row = m.rows() == 1;
    long n = 0;
    for (long p = 0; p < m.numel(); ++p) {
        const double q = m[p];
        if (!(q >= 1 && q <= double(count) && drop(static_cast<long>(q) - 1)))
            m[n++] = q;
    }
    m.resize(one_row ? dim_vec{1, n} : dim_vec{n, 1});
}

// Element mode: the values of A's part, sorted, stand in for a presence table.
template <class T> void setxor_prune_ib_elements(const V& a_part, const W& ib, const V& b)
{
    const auto& part = a_part->get<matrix<T>>();
    std::vector<T> present(part.begin(), part.end());
    if (!std::is_sorted(present.begin(), present.end()))
        std::sort(present.begin(), present.end());
    const auto& bv = b->get<matrix<T>>();
    setxor_keep_ib(ib, bv.numel(),
                   [&](long q) { return std::binary_search(present.begin(), present.end(), bv[q]); });
}

// 'rows' mode: A's rows in lexicographic order, searched for each row of B
// that ib names (in place of a scan of every row of A's part).
template <class T> void setxor_prune_ib_rows(const V& a_part, const W& ib, const V& b)
{
    const auto& part = a_part->get<matrix<T>>();
    const auto& bm = b->get<matrix<T>>();
    const long pr = part.rows(), cols = part.cols(), br = bm.rows();
    if (bm.cols() != cols) {
        setxor_keep_ib(ib, 0, [](long) { return false; }); // no row of B has the width of A's part
        return;
    }
    auto compare = [&](const matrix<T>& x, long i, const matrix<T>& y, long j) {
        for (long c = 0; c < cols; ++c) {
            const T u = x[c * x.rows() + i], v = y[c * y.rows() + j];
            if (u != v)
                return u < v ? -1 : 1;
        }
        return 0;
    };
    std::vector<long> order(static_cast<std::size_t>(pr));
    std::iota(order.begin(), order.end(), 0L);
    std::sort(order.begin(), order.end(), [&](long i, long j) { return compare(part, i, part, j) < 0; });
    setxor_keep_ib(ib, br, [&](long q) {
        auto it = std::lower_bound(order.begin(), order.end(), q,
                                   [&](long i, long row) { return compare(part, i, bm, row) < 0; });
        return it != order.end() && compare(part, *it, bm, q) == 0;
    });
}

// C alone of two integer operands in sorted order: the distinct values of
// each, sorted, and those that the other lacks. Equal integers are equal
// bits, so this is what the calls give; ia and ib, which nobody reads, are
// not built. C is a row when A and B have one row each and C is not empty,
// as unique shapes it.
template <class T> W setxor_sorted_values(int code, const zo_obj& a, const zo_obj& b)
{
    const frame::key_sorter sorter;
    // Scratch pages: lists of 1e7 values taken from the heap were faulted in afresh on every call.
    auto distinct = [&](const matrix<T>& m) {
        frame::scratch_vector<T> v(m.begin(), m.end());
        sorter(v.data(), v.size(), true);
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const frame::scratch_vector<T> x = distinct(a.get<matrix<T>>()), y = distinct(b.get<matrix<T>>());
    frame::scratch_vector<T> c;
    c.reserve(x.size() + y.size());
    std::set_symmetric_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(c));
    const long n = static_cast<long>(c.size());
    const bool as_row = n > 0 && a.base()->rows() == 1 && b.base()->rows() == 1;
    auto* m = new matrix<T>(as_row ? dim_vec{1, n} : dim_vec{n, 1}, uninitialized);
    W value = std::make_shared<zo_obj>(code, m);
    std::copy(c.begin(), c.end(), m->begin());
    return value;
}

// C alone of two float operands in sorted order, as the full call gives it:
// each operand's distinct values (-0 and +0 are one value, and the zero met
// first stands for it), those the other lacks, then every NaN of A and of B
// in storage order. C is a row when A and B have one row each.
template <class T> W setxor_sorted_floats(int code, const zo_obj& a, const zo_obj& b)
{
    using word = float_word<T>;
    struct distinct_part {
        frame::scratch_vector<word> words;
        frame::scratch_vector<T> nans;
        T zero{};
    };
    const frame::key_sorter sorter;
    auto distinct = [&](const matrix<T>& m) {
        distinct_part p;
        p.words.reserve(static_cast<std::size_t>(m.numel()));
        bool zero_seen = false;
        for (const T v : m) {
            if (v != v) {
                p.nans.push_back(v);
                continue;
            }
            if (v == 0 && !zero_seen) {
                p.zero = v;
                zero_seen = true;
            }
            p.words.push_back(to_word(v == 0 ? T{} : v));
        }
        sorter(p.words.data(), p.words.size(), true);
        p.words.erase(std::unique(p.words.begin(), p.words.end()), p.words.end());
        return p;
    };
    const distinct_part x = distinct(a.get<matrix<T>>()), y = distinct(b.get<matrix<T>>());
    const word zero_word = to_word(T{});
    const long n_max = static_cast<long>(x.words.size() + y.words.size() + x.nans.size() + y.nans.size());
    frame::scratch<T> c(static_cast<std::size_t>(n_max));
    long n = 0;
    auto take = [&](const distinct_part& p, word w) { c[static_cast<std::size_t>(n++)] = w == zero_word ? p.zero : from_word<T>(w); };
    std::size_t i = 0, j = 0;
    while (i < x.words.size() && j < y.words.size()) {
        if (x.words[i] < y.words[j]) {
            take(x, x.words[i++]);
        } else if (y.words[j] < x.words[i]) {
            take(y, y.words[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    for (; i < x.words.size(); ++i)
        take(x, x.words[i]);
    for (; j < y.words.size(); ++j)
        take(y, y.words[j]);
    for (const T v : x.nans)
        c[static_cast<std::size_t>(n++)] = v;
    for (const T v : y.nans)
        c[static_cast<std::size_t>(n++)] = v;
    const bool as_row = a.base()->rows() == 1 && b.base()->rows() == 1;
    auto* m = new matrix<T>(as_row ? dim_vec{1, n} : dim_vec{n, 1}, uninitialized);
    W value = std::make_shared<zo_obj>(code, m);
    std::copy_n(c.data(), n, m->begin());
    return value;
}

// ---- the worker ------------------------------------------------------------------------------

template <int K> void setxor_typed(Ins& args, Outs& out, setxor_options& options)
{
    constexpr setxor_family family = setxor_family_of(K);
    out[0]->reset(K, false);
    setxor_cast<K>(args[0]);
    setxor_cast<K>(args[1]);
    const V a = args[0], b = args[1];
    const bool rows = setxor_rows_mode(options);
    if (rows)
        setxor_check_rows(a, b);
    if constexpr (family == setxor_family::integer && sizeof(element_t<K>) >= 2) {
        if (!rows && out.size() == 1 && options["order_or_legacy"] != 1) {
            out[0] = setxor_sorted_values<element_t<K>>(K, *a, *b);
            return;
        }
    }
    if constexpr (family == setxor_family::dense && std::is_floating_point_v<element_t<K>>) {
        if (!rows && out.size() == 1 && options["order_or_legacy"] != 1) {
            out[0] = setxor_sorted_floats<element_t<K>>(K, *a, *b);
            return;
        }
    }
    const W common = setxor_intersection(args, rows);
    constexpr bool numeric = family == setxor_family::dense || family == setxor_family::integer;
    const auto [pa, pb] = setxor_differences(a, b, common, args, numeric && !rows);
    const W part_a = setxor_part_in_class<K>(pa.values), part_b = setxor_part_in_class<K>(pb.values);
    out[0] = rows ? setxor_stack<K>(part_a, part_b) : setxor_join<K>(part_a, part_b, a, b);
    if constexpr (family == setxor_family::integer) {
        // With the user's words: 'stable' keeps the join's order, else sorted.
        Ins in{out[0]};
        in.insert(in.end(), args.begin() + 2, args.end());
        out[0] = setxor_call(&builtin_unique, in);
    }
    // unique has already sorted an integer result (ascending, rows in
    // sortrows' order): sorting it again would change nothing.
    if (family != setxor_family::integer && options["order_or_legacy"] != 1)
        out[0] = setxor_sorted<K>(out[0], rows);
    if (out.size() >= 2)
        out[1] = pa.positions;
    if (out.size() >= 3) {
        if constexpr (family == setxor_family::integer) {
            if (rows)
                setxor_prune_ib_rows<element_t<K>>(part_a, pb.positions, b);
            else
                setxor_prune_ib_elements<element_t<K>>(part_a, pb.positions, b);
        }
        out[2] = pb.positions;
    }
}

} // namespace zenvol::sets

// The explicit instance of the worker of class code K (inside zenvol::sets).
#define ZV_SETXOR_WORKER(K) template void setxor_typed<K>(Ins&, Outs&, setxor_options&);
