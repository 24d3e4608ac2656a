// cell, mkcell_1n, cell_vcat_copy and cell_vcat_non_copy: making and stacking cell arrays.
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// Declared ahead of the definitions so that the registrations below can name them.
void builtin_cell(Ins& in, Outs& out);
void builtin_mkcell_1n(Ins& in, Outs& out);
void builtin_cell_vcat_copy(Ins& in, Outs& out);
void builtin_cell_vcat_non_copy(Ins& in, Outs& out);

namespace {

const frame::help_text help_cell{"\ncell 创建元胞数组。\n\n"
                                 "    C = cell(N) 生成 N×N 元胞数组，每个元素为空的双精度矩阵。\n"
                                 "    C = cell(M, N) 或 cell([M, N]) 生成 M×N 的空元胞数组。\n"
                                 "    C = cell(M, N, P, ...) 或 cell([M, N, P, ...]) 生成 M×N×P×... 的空元胞数组。\n\n"
                                 "    M、N 为负数时按 0 处理。\n"};

} // namespace

ZV_BUILTIN(cell);
ZV_BUILTIN(mkcell_1n);
ZV_BUILTIN(cell_vcat_copy);
ZV_BUILTIN(cell_vcat_non_copy);
ZV_HELP(cell, help_cell);

namespace {

// Declared here because both public forms call it before its body appears.
void cell_vcat(Ins& in, Outs& out, bool copy);

} // namespace

// The new cell replaces the slot's pointer; the value it pointed to is left as it was.
void builtin_cell(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, frame::unbounded, 1);
    dim_vec d = internal::get_input_dims(in, 0);
    auto cell = std::make_shared<zo_obj>(tc_cell, new cell_array(d));
    // A caller may pass no output slot at all; one is added then.
    if (out.empty())
        out.push_back(cell);
    else
        out[0] = cell;
}

// Packs the inputs, in call order, into one cell. The list holds the inputs' own pointers, and the
// cast drops const because cell elements are held as W.
void builtin_mkcell_1n(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, frame::unbounded, 1, 1);
    std::vector<W> items;
    items.reserve(in.size());
    for (const V& v : in)
        items.push_back(std::const_pointer_cast<zo_obj>(v));
    frame::write_result(out, 0, zo_obj(tc_cell, new cell_array(items)));
}

// Gives each element of the result an object of its own, copied from the input's element.
void builtin_cell_vcat_copy(Ins& in, Outs& out) { cell_vcat(in, out, true); }

// Shares the element objects on purpose: the result holds the inputs' own elements.
void builtin_cell_vcat_non_copy(Ins& in, Outs& out) { cell_vcat(in, out, false); }

namespace {

// Works in two passes: the first checks types and widths and adds up the rows, so that the result
// is allocated once at its final size; the second places each input below the ones before it.
void cell_vcat(Ins& in, Outs& out, bool copy)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    long rows = 0;
    long cols = 0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k]->type != tc_cell)
            frame::user_error(cellstruct_msg::cell_type);
        const long c = in[k]->base()->folded_cols();
        // The first input sets the width. Empty cells are not skipped, so their column count has
        // to match as well.
        if (k > 0 && c != cols)
            frame::user_error(cellstruct_msg::vcat_columns);
        cols = c;
        rows += in[k]->base()->rows();
    }
    auto* r = new cell_array(rows, cols);
    // r points at the array handed to result and is used only to fill it before the move at the
    // end.
    zo_obj result(tc_cell, r);
    long r0 = 0;
    for (const V& v : in) {
        const auto& c = v->get<cell_array>();
        const long n = c.rows();
        for (long j = 0; j < cols; ++j)
            for (long i = 0; i < n; ++i) {
                // Elements are stored column by column, with stride n in the input and rows in the
                // result. For a 1×2 cell below a 2×2 one, rows is 3 and r0 is 2, so c[1] goes to
                // index 1 * 3 + 2 + 0 = 5.
                const W& e = c[j * n + i];
                (*r)[j * rows + r0 + i] = copy ? std::make_shared<zo_obj>(*e) : e;
            }
        r0 += n;
    }
    frame::write_result(out, 0, std::move(result));
}

} // namespace
} // namespace zenvol
