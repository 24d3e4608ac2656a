/*
 * Answers whether a value is a column vector from its dimensions alone, without reading its
 * elements.
 */
#include "frame/frame.hpp"
#include "frame/shape_groups.hpp"

namespace zenvol {
namespace {

void builtin_iscolumn(Ins& in, Outs& out);

const frame::help_text help_iscolumn{R"(
iscolumn 确定输入是否为列向量。
    tf = iscolumn(V) 当 V 为列向量（N×1，N ≥ 0）时返回逻辑值 1 (true)，否则返回 0 (false)。
)"};

ZV_BUILTIN(iscolumn);
ZV_HELP(iscolumn, help_iscolumn);

void builtin_iscolumn(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const dim_vec d = frame::vector_query_dims(in[0]);
    const long p = frame::last_non_unit(d);
    // An empty dimension vector gives false whatever p is.
    frame::write_result(out, 0, zo_obj(!d.empty() && (p == 1)));
}

} // namespace
} // namespace zenvol
