#include <cmath>
#include <limits>
#include <stdexcept>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/colon.hpp"
#include "shape/generators.hpp"

namespace zenvol {

ZV_REGISTER(colon, "\ncolon 生成向量。\n\n"
                   "    m:d:M 或 colon(m,d,M) 生成 [m, m+d, ..., m+n*d]，其中 n = fix((M-m)/d)。\n"
                   "    m:M 或 colon(m,M) 生成 [m, m+1, ..., m+n]，其中 n = fix(M-m)。\n\n"
                   "    输入不是标量时，colon 只使用每个输入的第一个元素：m(1):d(1):M(1)。\n\n"
                   "示例：\n    A = 1:10\n    B = -2:0.4:2\n");

namespace {

colon_rules colon_operand_rules(Ins& ops);
void colon_dispatch(Ins& ops, Outs& out);

} // namespace

void builtin_colon(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    if (in.size() == 3) {
        colon_dispatch(in, out);
        return;
    }
    Ins ops{in[0], std::make_shared<zo_obj>(1.0), in[1]};
    colon_dispatch(ops, out);
}

namespace {

bool is_numeric_operand(int c) { return (c >= tc_int8 && c <= tc_complex_single); }

// The running class of a numeric range met by the next operand; 0 for the
// integer-mixing error.
int combine(int running, int next)
{
    if (is_integer_code(running))
        return next == tc_double || next == running ? running : 0;
    if (is_integer_code(next))
        return running == tc_double ? next : 0;
    if (next == tc_double)
        return running;
    return next; // single, complex double, complex single
}

colon_rules colon_operand_rules(Ins& ops)
{
    bool has_datetime = false, has_duration = false, has_char = false;
    for (const V& op : ops) {
        has_datetime = has_datetime || op->type == tc_datetime;
        has_duration = has_duration || op->type == tc_duration;
        has_char = has_char || op->type == tc_char;
    }
    if (has_datetime || has_duration)
        return colon_time_rules(ops, has_datetime);
    if (has_char) {
        if (ops[0]->type != tc_char || ops[2]->type != tc_char)
            return colon_refusal(generator_msg::char_ends);
        if (ops[1]->type != tc_char && ops[1]->type != tc_double)
            return colon_refusal(generator_msg::char_step);
        return colon_result(tc_char);
    }
    int running = 0;
    for (const V& op : ops) {
        if (!is_numeric_operand(op->type))
            return colon_refusal(generator_msg::colon_class, type_str(op->type));
        running = running == 0 ? op->type : combine(running, op->type);
        if (running == 0)
            return colon_refusal(generator_msg::integer_mix);
    }
    return colon_result(running);
}

void colon_dispatch(Ins& ops, Outs& out)
{
    colon_rules rules = colon_operand_rules(ops);
    if (rules.result == 0) {
        if (rules.argument.empty())
            frame::user_error(rules.message);
        frame::user_error(rules.message, rules.argument);
    }
    int result = rules.result;
    if (result == tc_complex_double || result == tc_complex_single) {
        write_to_cout_flush(frame::tr(generator_msg::complex_warning));
        result = result == tc_complex_double ? tc_double : tc_single;
    }
    zo_obj& r = *out[0];
    r.reset(result, false);
    if (result == tc_datetime || result == tc_duration) {
        colon_generate_time(ops, r, rules);
        return;
    }
    frame::dispatch_dense(
        result, [&](auto t) { colon_generate<typename decltype(t)::type>(*ops[0], *ops[1], *ops[2], r); }, [] {});
}

} // namespace
} // namespace zenvol
