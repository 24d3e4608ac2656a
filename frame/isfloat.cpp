/*
 * Answers whether a value is floating point from its type code alone.
 */
#include "frame/predicate.hpp"

namespace zenvol {
namespace {

void builtin_isfloat(Ins& in, Outs& out);

const frame::help_text help_isfloat{R"(
isfloat 判断是否为浮点类型数据。
    isfloat(A) 当 A 为浮点数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        浮点数据是以 single 或 double 存储的数据，可以是实数或复数，
        稠密或稀疏。
)"};

ZV_BUILTIN(isfloat);
ZV_HELP(isfloat, help_isfloat);

void builtin_isfloat(Ins& in, Outs& out)
{
    // Every sparse code except sparse logical counts as floating point, alongside the codes
    // is_float_code accepts.
    frame::answer_predicate(in, out, [](const zo_obj& a) { return is_float_code(a.type) || (is_sparse_code(a.type) && a.type != tc_sparse_logical); });
}

} // namespace
} // namespace zenvol
