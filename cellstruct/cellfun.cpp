/*
 * Applies a function handle or a named property test to each element of a cell array. Text as the
 * first input selects a built-in operation that fills a logical or double matrix directly. A
 * handle goes through one shared loop that calls the function and passes each result on through
 * callbacks, so uniform and cell output differ only in their collector and in the result for empty
 * input.
 */
#include "cellstruct/collectors.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(cellfun, "\ncellfun 对元胞数组的每个元素应用函数。\n\n"
                     "    A = cellfun(FUNC, C) 将函数 FUNC 逐个应用于元胞数组 C 的每个元胞的内容，\n"
                     "    A(i) = FUNC(C{i})。FUNC 每次调用须返回同一类的标量，A 与 C 大小相同。\n"
                     "    元素的计算顺序不作规定。\n\n"
                     "    A = cellfun(FUNC, C1, ..., Cn) 以 A(i) = FUNC(C1{i}, ..., Cn{i}) 计算，\n"
                     "    各元胞数组的大小须相同。\n"
                     "    A = cellfun(___, 'UniformOutput', false) 以元胞数组返回结果，结果可为任意大小和类。\n\n"
                     "    A = cellfun(NAME, C) 计算每个元胞的属性，NAME 为 'isempty'、'islogical'、'isreal'、\n"
                     "    'length'、'ndims' 或 'prodofsize'。\n\n"
                     "示例：\n    cellfun(@numel, {'ab', 'c'})\n");

namespace {

void cellfun_legacy_operation(const std::string& name, const zo_obj& c, zo_obj& out);
// The element loop of both forms: start(dims), put(j, result), finish() ->
// the collection or null; empty is the result for an empty first cell.
template <class Start, class Put, class Finish>
void cellfun_collect(Ins& in, std::size_t n, Outs& out, Start start, Put put, Finish finish, zo_obj empty,
                     bool no_output)
{
    const auto& first = in[1]->get<cell_array>();
    // n counts the function and its data cells, so the data sits at 1 to n - 1.
    for (std::size_t k = 2; k < n; ++k)
        if (in[k]->base()->dims() != first.dims())
            frame::user_error(cellstruct_msg::cell_sizes);
    // Comes after the size comparison, so an empty first cell does not hide a mismatch with the
    // others.
    if (first.numel() == 0) {
        if (!no_output)
            frame::write_result(out, 0, std::move(empty));
        return;
    }
    Ins args(in.begin(), in.begin() + static_cast<long>(n));
    // Has to run before the first put, because it gives the collector its dimensions.
    start(first.dims());
    for (long j = 0; j < first.numel(); ++j) {
        for (std::size_t k = 1; k < n; ++k)
            args[k] = in[k]->get<cell_array>()[j];
        W r = cellstruct::element_call(args, no_output);
        // One call without a value ends the run: finish is not reached and the results so far are
        // dropped.
        if (!r) {
            cellstruct::write_no_value(out);
            return;
        }
        put(j, std::move(r));
    }
    // finish may return null, in which case the output slot is left as it was.
    if (W result = finish())
        frame::write_result(out, 0, std::move(*result));
}


} // namespace

void builtin_cellfun(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    if (cellstruct::is_name_text(*in[0])) {
        if (in.size() > 2)
            frame::too_many_inputs();
        cellfun_legacy_operation(in[0]->as_string(), *in[1], *out[0]);
        return;
    }
    if (in[0]->type != tc_function_handle)
        frame::user_error(cellstruct_msg::function_or_text);
    std::size_t n = 1;
    // The data cells are the unbroken run of cells after the function, and the first input of
    // another type starts the options. For (f, C1, C2, 'UniformOutput', false) n stops at 3, where
    // the parser begins.
    while (n < in.size() && in[n]->type == tc_cell)
        ++n;
    // Without a data cell there is nothing to apply the function to.
    if (n == 1)
        frame::too_few_inputs();
    internal::NameValueParser parser;
    parser.add_logical_option("UniformOutput", true);
    parser.parse(in, static_cast<int>(n));
    const bool no_output = frame::is_void_placeholder(*out[0]);
    if (parser.get_logical("UniformOutput")) {
        cellfun_to_array collector;
        // The callbacks hold collector by reference; it lives in this block, which outlasts the
        // call.
        cellfun_collect(in, n, out, [&](const dim_vec& d) { collector.dims = d; },
                        [&](long j, W&& r) { cellfun_to_array_put(collector, j, r); },
                        [&] { return collector.active ? collector.output : nullptr; }, zo_obj(tc_double, nullptr),
                        no_output);
    } else {
        cell_collector collector;
        cellfun_collect(in, n, out, [&](const dim_vec& d) { collector.output = make_cell_result(d); },
                        [&](long j, W&& r) { cell_collector_put(collector, j, std::move(r)); },
                        [&] { return cell_collector_result(collector); }, zo_obj(tc_cell, nullptr),
                        no_output);
    }
}

namespace {

// Tells whether an element's dimensions may be read through base(). The operations below treat the
// other types as scalars: not empty, length 1, two dimensions, size product 1.
bool dimensioned(int code)
{
    return is_dense_code(code) || code == tc_struct || code == tc_string || code == tc_object || code == tc_cell ||
           is_sparse_code(code) || code == tc_table || code == tc_timetable;
}

// Tests raw class codes, so renumbering the tc_ constants would have to be carried over here.
bool is_real_code(int code)
{
    return (code >= 1 && code <= 10) || code == 13 || code == 14 || code == 26 || code == 27 || code == 30;
}

// Turns out into a matrix of T with the shape of c and fills it with f of each element. The
// reference m is taken only after reset and copy_on_write, so that it refers to the payload out
// ends up with. For an empty cell f is never called.
template <class T, class F> void per_element(const cell_array& c, zo_obj& out, F f)
{
    out.reset(class_code_v<T>, false);
    out.copy_on_write();
    auto& m = out.get<matrix<T>>();
    m.resize(c.dims());
    for (long i = 0; i < c.numel(); ++i)
        m[i] = f(*c[i]);
}

// A non-cell input or an unknown name is refused before out is changed, since only per_element
// writes to it.
void cellfun_legacy_operation(const std::string& name, const zo_obj& in, zo_obj& out)
{
    if (in.type != tc_cell)
        frame::user_error(cellstruct_msg::cell_input);
    const auto& c = in.get<cell_array>();
    // A null pointer stands for an element without dimensions, and each operation supplies its own
    // answer for that.
    auto dims_of = [](const zo_obj& e) -> const dim_vec* { return dimensioned(e.type) ? &e.base()->dims() : nullptr; };
    auto has_zero = [](const dim_vec& d) { return std::find(d.begin(), d.end(), 0L) != d.end(); };
    if (name == "isempty")
        per_element<logical>(c, out, [&](const zo_obj& e) { return dims_of(e) && has_zero(*dims_of(e)); });
    else if (name == "islogical")
        per_element<logical>(c, out, [](const zo_obj& e) { return e.type == tc_logical; });
    else if (name == "isreal")
        per_element<logical>(c, out, [](const zo_obj& e) { return is_real_code(e.type); });
    else if (name == "length")
        per_element<double>(c, out, [&](const zo_obj& e) {
            const dim_vec* d = dims_of(e);
            if (!d)
                return 1.0;
            // Zeros must be looked for before taking the maximum: a 0×5 element has length 0,
            // although its largest dimension is 5.
            if (d->empty() || has_zero(*d))
                return 0.0;
            return static_cast<double>(*std::max_element(d->begin(), d->end()));
        });
    else if (name == "ndims")
        per_element<double>(c, out, [&](const zo_obj& e) {
            return dims_of(e) ? static_cast<double>(e.base()->ndims()) : 2.0;
        });
    else if (name == "prodofsize")
        per_element<double>(c, out, [&](const zo_obj& e) {
            const dim_vec* d = dims_of(e);
            // Multiplied as double, so a huge size cannot overflow an integer. A 2×3×4 element
            // gives 24, and one without dimensions keeps the 1.
            double p = 1;
            if (d)
                for (long x : *d)
                    p *= static_cast<double>(x);
            return p;
        });
    else
        frame::user_error(cellstruct_msg::unknown_operation, name);
}

} // namespace
} // namespace zenvol
