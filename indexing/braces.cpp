// Brace indexing of cell arrays: C{...} reads (brace_get), C{...} = v writes
// one element in place (brace_set), and a left side that indexes on after the
// braces reads the element it addresses (brace_get_lhs). brace_get_ref, the
// fourth brace builtin, lives in brace_refs.cpp; all four register here.
#include <stdexcept>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "indexing/subscript_info.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

const frame::help_text help_braces{R"(
{} 花括号取下标。通常用于取出元胞数组的元素。

    {} 用于元胞数组的元素访问，例如：
    C{3} 表示读取 C 的第 3 个元素
    C{1,2} 表示读取 C 的第 1 行第 2 列的元素
    C{:} 表示将 C 的所有元素展开成一个列表，通常用于变长参数转发。

    当和赋值符号 = 共同使用时，{} 可以对相应位置的元素进行修改。例如：
    C{3} = 1 表示将第 3 个元素赋值为 1
    C{1,2} 表示将第 1 行第 2 列的元素赋值为 1
    特别地，当下标超出索引维数时，会对 C 进行行列扩充然后再进行访问。
)"};

} // namespace

ZV_BUILTIN(brace_get);
ZV_BUILTIN(brace_set);
ZV_INTERNAL(brace_get_ref);
ZV_INTERNAL(brace_get_lhs);
ZV_HELP(brace_get, help_braces);
ZV_HELP(brace_set, help_braces);

namespace {

// Plug-in operators of the extension interface.
constexpr int op_brace_read = 29;
constexpr int op_brace_assign = 30;

[[noreturn]] void not_a_cell() { frame::user_error(msg::brace_not_cell); }

// A new value of the element: it shares the payload, never the object.
W copy_of(const W& element) { return std::make_shared<zo_obj>(*element); }

// One selected element is delivered as itself, any other count as a list.
void list_to_output(std::vector<W> items, Outs& out)
{
    zo_obj result = items.size() == 1 ? std::move(*items[0])
                                       : zo_obj(tc_variable_list, new VariableList(std::move(items)));
    if (out[0])
        *out[0] = std::move(result);
    else
        out[0] = std::make_shared<zo_obj>(std::move(result));
}

std::vector<W> gather_copies(const cell_array& c, const subscript_info& info)
{
    const position_list& pos = info.positions;
    const long rows = c.rows(), cols = c.cols();
    const long row_stride = c.strides()[0], col_stride = c.strides()[1];
    std::vector<W> items;
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        items.reserve(static_cast<std::size_t>(c.numel()));
        for (const W& e : c)
            items.push_back(copy_of(e));
        return items;
    case mode_colon_cols:
        require_positions_below(pos, cols);
        items.reserve(pos.size() * static_cast<std::size_t>(rows));
        for (long col : pos)
            for (long r = 0; r < rows; ++r)
                items.push_back(copy_of(c[r * row_stride + col * col_stride]));
        return items;
    case mode_rows_colon:
        require_positions_below(pos, rows);
        items.reserve(pos.size() * static_cast<std::size_t>(cols));
        for (long col = 0; col < cols; ++col)
            for (long r : pos)
                items.push_back(copy_of(c[r * row_stride + col * col_stride]));
        return items;
    case mode_rows_cols:
    case mode_linear:
    case mode_nd:
        require_positions_below(pos, c.numel());
        items.reserve(pos.size());
        for (long p : pos)
            items.push_back(copy_of(c[p]));
        return items;
    default: frame::user_error(msg::brace_mode_unsupported);
    }
}

// ---- brace_get_lhs ------------------------------------------------------------------

// How many elements a left-side descriptor selects.
long selected_count(const cell_array& c, const subscript_info& info)
{
    const long npos = static_cast<long>(info.positions.size());
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole: return c.numel();
    case mode_colon_cols: return c.rows() * npos;
    case mode_rows_colon: return c.cols() * npos;
    case mode_rows_cols:
    case mode_linear:
    case mode_nd: return npos;
    default: frame::user_error(msg::brace_mode_unsupported);
    }
}

// The storage index of the one element that several subscripts address, or
// -1 when a subscript lies beyond its own dimension of C (the element does
// not exist yet). Each subscript is checked on its own: a row beyond the
// rows must not land in a later column through the linear position.
long element_of_subscripts(const cell_array& c, const Ins& in)
{
    const long nsubs = static_cast<long>(in.size()) - 1;
    const dim_vec& dims = c.dims();
    const dim_vec strides = cumulative_strides(dims);
    long index = 0;
    for (long k = 0; k < nsubs; ++k) {
        const zo_obj& sub = *in[static_cast<std::size_t>(k + 1)];
        std::vector<long> pos;
        std::int32_t kind = mode_none;
        parse_subscript(pos, sub, kind, false, 0);
        const long p = kind == mode_colon ? 0 : pos.at(0);
        const long extent = k == nsubs - 1 ? folded_extent(dims, k) : c.size(static_cast<int>(k));
        if (p >= extent)
            return -1;
        // A position past the stored dimensions is 0 here (their extent is 1).
        if (p > 0)
            index += p * (k == 0 ? 1 : strides[static_cast<std::size_t>(k - 1)]);
    }
    return index;
}

// ---- brace_set --------------------------------------------------------------------

enum position_code { position_ok = 0, position_invalid = 1, position_several = 2, position_no_growth = 3,
                     position_mask = 4 };

// The 0-based position of the one element C{s...} = v writes, per addressed
// dimension; the last entry may address the folded trailing dimensions.
int brace_set_position(const Ins& in, std::vector<long>& position)
{
    const cell_array& c = in[0]->get<cell_array>();
    const dim_vec& dims = c.dims();
    const long nsubs = static_cast<long>(in.size()) - 1, nd = c.ndims();
    position.assign(static_cast<std::size_t>(nsubs), 0);
    for (long k = 0; k < nsubs; ++k) {
        const zo_obj& sub = *in[static_cast<std::size_t>(k + 1)];
        long& p = position[static_cast<std::size_t>(k)];
        if (internal::is_colon(sub)) {
            if (c.size(static_cast<int>(k)) != 1)
                return position_several;
            if (nsubs < nd && k == nsubs - 1 && folded_extent(dims, k) != 1)
                return position_several;
            p = 0;
        } else if (sub.type == tc_logical) {
            const auto& mask = sub.get<matrix<logical>>();
            long trues = 0;
            for (long j = 0; j < mask.numel(); ++j)
                if (mask[j]) {
                    ++trues;
                    p = j;
                }
            if (mask.numel() == 0 || trues != 1)
                return position_mask;
        } else {
            std::int64_t v = 0;
            try {
                v = sub.as_int();
            } catch (const std::exception&) {
                return position_invalid;
            }
            if (v < 1)
                return position_invalid;
            p = static_cast<long>(v - 1);
        }
    }
    if (nsubs >= nd)
        return position_ok;
    if (nd == 2 && c.is_empty()) {
        position = {0, position[0]};
        return position_ok;
    }
    const long last = position.back();
    if (last < folded_extent(dims, nsubs - 1))
        return position_ok;
    if (nsubs >= 2)
        return position_no_growth;
    // A linear position beyond the end grows the one dimension that is not 1.
    long along = -1;
    for (long d = 0; d < nd; ++d)
        if (dims[static_cast<std::size_t>(d)] != 1) {
            if (along >= 0)
                return position_no_growth;
            along = d;
        }
    if (along < 0)
        along = nd - 1;
    position.assign(static_cast<std::size_t>(nd), 0);
    position[static_cast<std::size_t>(along)] = last;
    return position_ok;
}

[[noreturn]] void refuse_position(int code)
{
    switch (code) {
    case position_invalid: frame::user_error(msg::brace_index_invalid);
    case position_several: frame::user_error(msg::brace_several);
    case position_no_growth: frame::user_error(msg::brace_growth_unknown);
    default: frame::user_error(msg::brace_mask_not_one);
    }
}

// The dimensions C needs so that the position lies inside it.
dim_vec grown_dims(const cell_array& c, const std::vector<long>& position)
{
    const std::size_t npos = position.size();
    dim_vec dims = c.dims();
    if (npos < dims.size()) {
        // The last position addresses the folded trailing dimensions and lies
        // inside them; only the dimensions before it can grow.
        for (std::size_t d = 0; d + 1 < npos; ++d)
            dims[d] = std::max(dims[d], position[d] + 1);
        return dims;
    }
    dims.resize(npos, 1);
    for (std::size_t d = 0; d < npos; ++d)
        dims[d] = std::max(dims[d], position[d] + 1);
    return dims;
}

} // namespace

void builtin_brace_get(Ins& in, Outs& out)
{
    if (in.size() < 2)
        frame::user_error(msg::brace_no_subscript);
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    if (in[0]->type == tc_extern)
        return plugin_route("brace_get", op_brace_read, in, out, true);
    if (in[0]->type != tc_cell)
        not_a_cell();
    subscript_info info;
    analyze_subscripts(info, in, 1);
    list_to_output(gather_copies(in[0]->get<cell_array>(), info), out);
}

void builtin_brace_get_lhs(Ins& in, Outs& out)
{
    if (in.empty())
        frame::too_few_inputs();
    if (out.empty())
        frame::too_few_outputs();
    const zo_obj& c = *in[0];
    if (c.type == tc_void || (c.type == tc_double && c.base()->is_empty()))
        return;
    if (c.type == tc_extern)
        return plugin_route("brace_get_lhs", op_brace_read, in, out, true);
    if (c.type != tc_cell)
        not_a_cell();
    static const std::string list_count = frame::tr(msg::brace_list_count);
    subscript_info info;
    analyze_subscripts(info, in, 2);
    const auto& cell = c.get<cell_array>();
    const long count = selected_count(cell, info);
    if (count != 1)
        throw std::runtime_error(sprintf_to_string(list_count.c_str(), static_cast<int>(count)));
    long index = 0;
    if (info.nsubs >= 2)
        index = element_of_subscripts(cell, in);
    else if (info.mode == mode_linear)
        index = info.positions[0];
    if (index < 0 || index >= cell.numel())
        return;
    if (out[0])
        *out[0] = zo_obj(*cell[index]);
    else
        out[0] = std::make_shared<zo_obj>(*cell[index]);
}

void builtin_brace_set(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, frame::unbounded, 1, 1);
    if (in[0]->type == tc_extern)
        return plugin_route("brace_set", op_brace_assign, in, out, false);
    if (in[0]->type != tc_cell)
        not_a_cell();
    // The copy is taken first: a value that is C itself must keep what it held.
    W element = std::make_shared<zo_obj>(*in.back());
    in.pop_back();
    auto& cell = working_target(in[0]).detach().get<cell_array>();
    std::vector<long> position;
    if (const int code = brace_set_position(in, position); code != position_ok)
        refuse_position(code);
    cell.conservative_resize(grown_dims(cell, position));
    const dim_vec& strides = cell.strides();
    long index = 0;
    for (std::size_t d = 0; d < position.size() && d < strides.size(); ++d)
        index += position[d] * strides[d];
    // The slot takes a new object: references handed out earlier keep the old one.
    cell[index] = std::move(element);
}

} // namespace zenvol
