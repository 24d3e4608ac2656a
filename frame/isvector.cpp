/*
 * Answers whether a value is a row or column vector from its dimensions alone.
 */
#include "frame/frame.hpp"
#include "frame/shape_groups.hpp"

namespace zenvol {
namespace {

void builtin_isvector(Ins& in, Outs& out);

const frame::help_text help_isvector{R"(
isvector 判断矩阵或数组是否为向量。
    TF = isvector(A) 当 A 为 1×N 或 N×1 向量（N ≥ 0）时返回逻辑值 1 (true)，
        否则返回 0 (false)；0×1 与 1×0 也是向量。
)"};

ZV_BUILTIN(isvector);
ZV_HELP(isvector, help_isvector);

void builtin_isvector(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const dim_vec d = frame::vector_query_dims(in[0]);
    const long p = frame::last_non_unit(d);
    // The emptiness test comes first because d[0] may be read only when d has an element.
    frame::write_result(out, 0, zo_obj(!d.empty() && (p == 1 || (p == 2 && d[0] == 1))));
}

} // namespace
} // namespace zenvol
