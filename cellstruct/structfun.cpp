/*
 * Calls a function handle on the field values of a scalar structure, one field at a time in
 * fieldnames order. The builtin checks its inputs and reads the UniformOutput option, which
 * selects the collector: one gathers the results into a column, the other stores them in a new
 * structure under the same field names. Both write their collected result only after the last
 * call, and a call that returns null ends the loop early through write_no_value.
 */
#include "cellstruct/collectors.hpp"
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(structfun, "\nstructfun 对标量结构体的每个字段应用函数。\n\n"
                       "    A = structfun(FUNC, S) 将函数 FUNC 应用于标量结构体 S 的每个字段。A 为列向量，长度为字段数，\n"
                       "    第 N 个元素为 FUNC 应用于第 N 个字段的结果。FUNC 接受一个输入，每次调用须返回同一类的标量。\n"
                       "    元素的计算顺序不作规定。\n\n"
                       "    A = structfun(FUNC, S, Name, Value) 的 'UniformOutput' 为 true（默认，同类标量拼接）\n"
                       "    或 false（返回与 S 字段相同的结构体，结果可为任意大小和类）。\n");

namespace {

void collect_uniform(Ins& in, Outs& out, bool no_output);
void collect_struct(Ins& in, Outs& out, bool no_output);

} // namespace

void builtin_structfun(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    if (in[0]->type != tc_function_handle)
        frame::user_error(cellstruct_msg::structfun_handle);
    if (in[1]->type != tc_struct)
        frame::user_error(cellstruct_msg::structfun_struct);
    // The collectors read only element 0 of each field table, so the structure must have exactly
    // that one element.
    if (!in[1]->get<structure>().is_scalar())
        frame::user_error(cellstruct_msg::structfun_scalar);
    internal::NameValueParser parser;
    parser.add_logical_option("UniformOutput", true);
    parser.parse(in, 2);
    // Read before any result is written, because the answer depends on what the output slot holds
    // on entry.
    const bool no_output = frame::is_void_placeholder(*out[0]);
    if (parser.get_logical("UniformOutput"))
        collect_uniform(in, out, no_output);
    else
        collect_struct(in, out, no_output);
}

namespace {

void collect_uniform(Ins& in, Outs& out, bool no_output)
{
    const auto& s = in[1]->get<structure>();
    const long n = s.nfields();
    // Without fields the handle is never called, so the empty result is a 0x1 double by default.
    if (n == 0) {
        if (!no_output)
            frame::write_result(out, 0, zo_obj(tc_double, new matrix<double>(0, 1)));
        return;
    }
    cellfun_to_array collector;
    collector.dims = {n, 1};
    const std::vector<std::string> names = s.fieldnames();
    // One argument list serves all the calls: the handle stays in slot 0 and slot 1 is replaced
    // for each field.
    Ins args{in[0], nullptr};
    for (long i = 0; i < n; ++i) {
        args[1] = s.get_field_table(names[static_cast<std::size_t>(i)])[0];
        W r = cellstruct::element_call(args, no_output);
        if (!r) {
            cellstruct::write_no_value(out);
            return;
        }
        cellfun_to_array_put(collector, i, r);
    }
    // The output is dereferenced only when the collector is active; otherwise the slot is left as
    // it was.
    if (collector.active)
        frame::write_result(out, 0, std::move(*collector.output));
}

void collect_struct(Ins& in, Outs& out, bool no_output)
{
    const auto& s = in[1]->get<structure>();
    const long n = s.nfields();
    if (n == 0) {
        if (!no_output)
            frame::write_result(out, 0, zo_obj(tc_struct, nullptr));
        return;
    }
    auto result = std::make_shared<structure>(dim_vec{1, 1});
    bool stored = false;
    const std::vector<std::string> names = s.fieldnames();
    Ins args{in[0], nullptr};
    for (long i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        args[1] = s.get_field_table(name)[0];
        W r = cellstruct::element_call(args, no_output);
        if (!r) {
            cellstruct::write_no_value(out);
            return;
        }
        // A void result leaves its field out: if the second of three calls gives one, the
        // structure has two fields. If all are void, stored stays false and nothing is written.
        if (r->type == tc_void)
            continue;
        stored = true;
        result->create_field_table(name)[0] = r;
    }
    if (stored)
        frame::write_result(out, 0, zo_obj(tc_struct, std::move(result)));
}

} // namespace
} // namespace zenvol
