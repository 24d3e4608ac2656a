/*
 * Applies a function handle to arrays position by position and gathers the results under the
 * dimensions of the first array. The option pair is cut off the end of the inputs first and the
 * remaining arrays are checked; then each position is fetched through builtin_block, passed to the
 * function and handed to a collector. Only the collector selected by uniform is prepared, filled
 * and written out.
 */
#include "cellstruct/collectors.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(arrayfun, "\narrayfun 将函数应用于每个数组元素。\n\n"
                      "    B = arrayfun(FUNC, A) 将函数 FUNC 逐个应用于 A 的元素，B(i) = FUNC(A(i))。\n"
                      "    FUNC 接受一个输入，每次调用须返回同一类的标量，否则须将 UniformOutput 设为 false。\n"
                      "    A 与 B 大小相同。元素的计算顺序不作规定。\n\n"
                      "    B = arrayfun(FUNC, A1, ..., An) 以 B(i) = FUNC(A1(i), ..., An(i)) 计算，各数组大小须相同。\n\n"
                      "    B = arrayfun(___, Name, Value) 的 'UniformOutput' 为 true（默认，同类标量拼接）\n"
                      "    或 false（以元胞数组返回，结果可为任意大小和类）。\n");

namespace {

// Only the last two inputs can be the option pair; true when they are.
bool read_uniform_option(const Ins& in, bool& uniform)
{
    const std::size_t c = in.size();
    // The default stands whenever the last two inputs turn out not to be the option pair.
    uniform = true;
    if (c < 3 || !cellstruct::is_name_text(*in[c - 2]))
        return false;
    int idx = 0;
    // Text that does not match the option name is no error here; it stays in the inputs as data.
    if (!internal::strings_input_match_prefix(in[c - 2]->as_string(), {"uniformoutput"}, idx, false))
        return false;
    try {
        uniform = in[c - 1]->as_bool();
    } catch (...) {
        frame::user_error(cellstruct_msg::uniform_value);
    }
    return true;
}

} // namespace

void builtin_arrayfun(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    if (in[0]->type != tc_function_handle)
        frame::user_error(cellstruct_msg::function_or_text);
    bool uniform = true;
    // c counts the function and the data arrays, so data sits at 1 to c - 1. For (f, A,
    // 'UniformOutput', false) c is 2.
    const std::size_t c = read_uniform_option(in, uniform) ? in.size() - 2 : in.size();
    // The option pair without a data array leaves nothing to apply the function to.
    if (c < 2)
        frame::too_few_inputs();
    const dim_vec dims = internal::getDimVec(in[1]);
    for (std::size_t k = 1; k < c; ++k) {
        if (k > 1 && internal::getDimVec(in[k]) != dims)
            frame::user_error(cellstruct_msg::cell_sizes);
        // Sparse inputs are refused even when they are empty, because this loop runs before the
        // test on count.
        if (is_sparse_code(in[k]->type))
            frame::user_error(cellstruct_msg::arrayfun_sparse);
    }
    long count = 1;
    for (long d : dims)
        count *= d;
    const bool no_output = frame::is_void_placeholder(*out[0]);
    // An empty first array of any class gives the empty result without a call.
    if (count <= 0) {
        if (!no_output)
            frame::write_result(out, 0, uniform ? zo_obj(tc_double, nullptr) : zo_obj(tc_cell, nullptr));
        return;
    }

    cellfun_to_array uniform_collector;
    cell_collector cells;
    if (uniform)
        uniform_collector.dims = dims;
    else
        cells.output = make_cell_result(dims);
    // args[0] stays the function; the other entries are replaced in each round.
    Ins args(in.begin(), in.begin() + static_cast<long>(c));
    Ins block_in(2);
    for (long q = 0; q < count; ++q) {
        // A one-based linear index, used for all data arrays of this round.
        block_in[1] = std::make_shared<zo_obj>(static_cast<long long>(q + 1));
        for (std::size_t k = 1; k < c; ++k) {
            block_in[0] = in[k];
            // A fresh slot for each fetch gives every argument its own result object instead of
            // one that the next fetch would write over.
            Outs block_out = frame::fresh_slots(1);
            builtin_block(block_in, block_out);
            args[k] = block_out[0];
        }
        W r = cellstruct::element_call(args, no_output);
        // The first call without a value ends the whole run, and results collected so far are
        // dropped.
        if (!r) {
            cellstruct::write_no_value(out);
            return;
        }
        if (uniform)
            cellfun_to_array_put(uniform_collector, q, r);
        else
            cell_collector_put(cells, q, std::move(r));
    }
    // If the chosen collector holds nothing, the output slot is left as it was.
    if (uniform && uniform_collector.active)
        frame::write_result(out, 0, std::move(*uniform_collector.output));
    else if (!uniform && cells.stored)
        frame::write_result(out, 0, std::move(*cell_collector_result(cells)));
}

} // namespace zenvol
