#pragma once
// The sparse results of concatenations: assemble<R>, behind sparse_concat,
// sizes every result column exactly and copies each operand's column runs in
// place. Its five members, one per sparse class, are instantiated in
// concat/sparse_members.cpp and nowhere else: with the payloads of every
// sparse class that they build, they made most of the compile time of the
// unity batch that holds concat/sparse.cpp.
#include "concat/concat.hpp"
#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"

namespace zenvol::sparse_parts {

// One element of a sparse result: a complex value keeps its real part in a
// real result, a number is true in a logical result when it is ordered and
// not zero, a logical one is 1 or 0.
template <class R, class S> inline R sparse_element(const S& v)
{
    if constexpr (std::is_same_v<R, S>)
        return v;
    else if constexpr (std::is_same_v<R, bool>)
        return rules::stored_truth(v);
    else
        return rules::to_float_class<R>(v);
}

// The fill protocol shared by every copy: each operand column appends its
// entries at the fill position of its result column.
template <class R, class S>
void sparse_concat_copy(sparse_matrix<R>& dst, const matrix<S>& src, long row_offset, long col_offset)
{
    const long rows = src.rows(), cols = src.cols();
    if (cols <= 0 || rows <= 0)
        return;
    for (long j = 0; j < cols; ++j) {
        long& p = dst.jce()[col_offset + j];
        long* ir = dst.ir() + p;
        R* pr = dst.pr() + p;
        const S* from = src.data() + j * rows;
        for (long i = 0; i < rows; ++i) {
            ir[i] = row_offset + i;
            pr[i] = sparse_element<R>(from[i]);
        }
        p += rows;
    }
}

template <class R, class S>
void sparse_concat_copy(sparse_matrix<R>& dst, const sparse_matrix<S>& src, long row_offset, long col_offset)
{
    for (long j = 0; j < src.cols(); ++j) {
        const long s = src.jc()[j], n = src.jce()[j] - s;
        long& p = dst.jce()[col_offset + j];
        long* ir = dst.ir() + p;
        R* pr = dst.pr() + p;
        const long* from_ir = src.ir() + s;
        const S* from_pr = src.pr() + s;
        if (row_offset == 0)
            std::copy_n(from_ir, n, ir);
        else
            for (long k = 0; k < n; ++k)
                ir[k] = from_ir[k] + row_offset;
        for (long k = 0; k < n; ++k)
            pr[k] = sparse_element<R>(from_pr[k]);
        p += n;
    }
}

// Entries an operand brings to each of its columns; false for a class
// without a copy (integers, char, everything else).
inline bool count_entries(const zo_obj& v, long col_offset, dim_vec& counts)
{
    const int c = v.type;
    if (frame::is_float_class(c) || c == tc_logical) {
        const long rows = v.base()->rows(), cols = v.base()->cols();
        for (long j = 0; j < cols; ++j)
            counts[static_cast<std::size_t>(col_offset + j)] += rows;
        return true;
    }
    return frame::dispatch_sparse(
        c,
        [&](auto t) {
            const auto& s = v.get<sparse_matrix<typename decltype(t)::type>>();
            for (long j = 0; j < s.cols(); ++j)
                counts[static_cast<std::size_t>(col_offset + j)] += s.jce()[j] - s.jc()[j];
            return true;
        },
        [] { return false; });
}

template <class R> void copy_operand(sparse_matrix<R>& dst, const zo_obj& v, long r0, long c0)
{
    const int c = v.type;
    if (frame::is_float_class(c) || c == tc_logical) {
        frame::dispatch_dense(
            c, [&](auto t) { sparse_concat_copy(dst, v.get<matrix<typename decltype(t)::type>>(), r0, c0); },
            [] {});
        return;
    }
    frame::dispatch_sparse(
        c, [&](auto t) { sparse_concat_copy(dst, v.get<sparse_matrix<typename decltype(t)::type>>(), r0, c0); },
        [] {});
}

template <class R>
W assemble(int kind, long rows, long cols, const block_offsets& offsets, const Ins& operands)
{
    dim_vec counts(static_cast<std::size_t>(cols), 0);
    auto payload = std::make_shared<sparse_matrix<R>>(rows, cols, 0);
    std::vector<char> has_copy(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i)
        has_copy[i] = count_entries(*operands[i], offsets[i].second, counts);
    payload->reserve(counts);
    for (std::size_t i = 0; i < operands.size(); ++i)
        if (has_copy[i])
            copy_operand(*payload, *operands[i], offsets[i].first, offsets[i].second);
    payload->compress(false);
    return std::make_shared<zo_obj>(kind, std::move(payload));
}

// The extra argument is extern for everyone but the list.
#define ZV_SPARSE_CONCAT_MEMBER(C, ...) \
    __VA_ARGS__ template W assemble<element_t<C>>(int, long, long, const block_offsets&, const Ins&);
ZV_SPARSE_CLASSES(ZV_SPARSE_CONCAT_MEMBER, extern)

} // namespace zenvol::sparse_parts
