// brace_get_ref: [C{s...}] = ... assigns through references to the cell's own
// element objects; the cell grows first to cover the subscripts. Registered
// with the other brace builtins in braces.cpp.
#include <algorithm>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "indexing/subscript_info.hpp"

namespace zenvol {

namespace {

struct brace_ref_subscript {
    std::vector<long> indices; // 1-based, in the given order
    bool colon = false;
    bool spans_rest = false; // this ':' covers its dimension and every later one
};

using ref_subs = std::vector<brace_ref_subscript>;

[[noreturn]] void invalid_index() { frame::user_error(msg::ref_index_invalid); }

brace_ref_subscript parse_ref_subscript(const zo_obj& sub, bool last, bool target_was_cell)
{
    brace_ref_subscript s;
    if (is_text_scalar(sub)) {
        if (sub.as_string() != ":")
            invalid_index();
        if (!target_was_cell)
            frame::user_error(msg::ref_colon_undefined);
        s.colon = true;
        s.spans_rest = last;
        return s;
    }
    if (sub.type == tc_logical) {
        const auto& mask = sub.get<matrix<logical>>();
        for (long j = 0; j < mask.numel(); ++j)
            if (mask[j])
                s.indices.push_back(j + 1);
        return s;
    }
    W ints;
    try {
        ints = sub.as_int_mat();
    } catch (const std::exception&) {
        invalid_index();
    }
    for (int32 q : ints->get<matrix<int32>>()) {
        if (q < 1)
            invalid_index();
        s.indices.push_back(q);
    }
    return s;
}

// C{1,:,:} is C{1,:}: a trailing run of ':' folds into its first member.
void merge_trailing_colons(ref_subs& subs)
{
    if (subs.empty() || !subs.back().colon)
        return;
    std::size_t first = subs.size() - 1;
    while (first > 0 && subs[first - 1].colon)
        --first;
    subs.resize(first + 1);
    subs.back().spans_rest = true;
}

long largest_index(const brace_ref_subscript& s)
{
    return s.indices.empty() ? 0 : *std::max_element(s.indices.begin(), s.indices.end());
}

// One subscript: a vector (or an empty cell) grows along its length; any
// other cell must already hold the largest index.
void grow_for_linear(cell_array& c, long top)
{
    const bool two_d = c.ndims() == 2;
    if (two_d && c.cols() == 1)
        c.conservative_resize(std::max(c.numel(), top), 1);
    else if ((two_d && c.rows() == 1) || c.is_empty())
        c.conservative_resize(1, std::max(c.numel(), top));
    else if (c.numel() < top)
        frame::user_error(msg::ref_ambiguous_growth);
}

// Several subscripts: every dimension grows to its largest index. A last
// subscript that addresses folded trailing dimensions cannot say which of
// them should grow.
void grow_for_subscripts(cell_array& c, const ref_subs& subs)
{
    const std::size_t nsubs = subs.size();
    dim_vec dims = c.dims();
    const bool folded = dims.size() > nsubs;
    if (dims.size() < nsubs)
        dims.resize(nsubs, 1);
    for (std::size_t d = 0; d < nsubs; ++d) {
        if (subs[d].colon)
            continue;
        const long top = largest_index(subs[d]);
        if (d + 1 == nsubs && folded) {
            if (top > folded_extent(dims, static_cast<long>(d)))
                frame::user_error(msg::ref_ambiguous_growth);
            continue;
        }
        dims[d] = std::max(dims[d], top);
    }
    c.conservative_resize(dims);
}

long stride_of(const cell_array& c, std::size_t d)
{
    const dim_vec& s = c.strides();
    return d < s.size() && d < c.dims().size() ? s[d] : 0;
}

long colon_extent(const cell_array& c, const brace_ref_subscript& s, std::size_t d)
{
    return s.spans_rest ? folded_extent(c.dims(), static_cast<long>(d)) : c.size(static_cast<int>(d));
}

// Appends the references the first k subscripts select, first subscript
// fastest, from storage offset base.
void brace_collect_refs(cell_array& c, const ref_subs& subs, std::size_t k, long base, std::vector<W>& out)
{
    if (k > 2) {
        const brace_ref_subscript& s = subs[k - 1];
        const long stride = stride_of(c, k - 1);
        if (s.colon)
            for (long i = 0, n = colon_extent(c, s, k - 1); i < n; ++i)
                brace_collect_refs(c, subs, k - 1, base + i * stride, out);
        else
            for (long q : s.indices)
                brace_collect_refs(c, subs, k - 1, base + (q - 1) * stride, out);
        return;
    }
    const brace_ref_subscript &s1 = subs[0], &s2 = subs[1];
    const long rows = c.rows(), stride2 = stride_of(c, 1);
    auto column = [&](long offset) {
        if (s1.colon)
            for (long r = 0; r < rows; ++r)
                out.push_back(c[r + offset]);
        else
            for (long q : s1.indices)
                out.push_back(c[q - 1 + offset]);
    };
    if (s2.colon)
        for (long i = 0, n = colon_extent(c, s2, 1); i < n; ++i)
            column(base + i * stride2);
    else
        for (long q : s2.indices)
            column(base + (q - 1) * stride2);
}

} // namespace

void builtin_brace_get_ref(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    auto& target = const_cast<zo_obj&>(*in[0]);
    const bool was_cell = target.type == tc_cell;
    if (!was_cell) {
        if (!(target.type == tc_void || (target.type == tc_double && target.base()->is_empty())))
            frame::user_error(msg::ref_target_class);
        target.reset(tc_cell, false);
    }
    ref_subs subs;
    for (std::size_t k = 1; k < in.size(); ++k)
        subs.push_back(parse_ref_subscript(*in[k], k + 1 == in.size(), was_cell));
    merge_trailing_colons(subs);
    target.copy_on_write(false);
    auto& c = target.get<cell_array>();
    std::vector<W> refs;
    if (subs.size() == 1 && subs[0].colon) {
        refs = c.as_std_vector();
    } else if (subs.size() == 1) {
        grow_for_linear(c, largest_index(subs[0]));
        refs.reserve(subs[0].indices.size());
        for (long q : subs[0].indices)
            refs.push_back(c[q - 1]);
    } else {
        grow_for_subscripts(c, subs);
        brace_collect_refs(c, subs, subs.size(), 0, refs);
    }
    zo_obj list(tc_variable_list, new VariableList(std::move(refs)));
    if (out[0])
        *out[0] = std::move(list);
    else
        out[0] = std::make_shared<zo_obj>(std::move(list));
}

} // namespace zenvol
