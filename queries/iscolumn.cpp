/*
 * Reduces the shape of the input to its last non-unit dimension and accepts it as a column when
 * that position is 1.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(iscolumn, R"(
iscolumn 确定输入是否为列向量。
    tf = iscolumn(V) 当 V 为列向量（N×1，N ≥ 0）时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_iscolumn(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const dim_vec d = queries::vector_query_dims(in[0]);
    const long p = queries::last_non_unit(d);
    // An empty dimension list answers false whatever p is.
    frame::write_result(out, 0, zo_obj(!d.empty() && (p == 1)));
}

} // namespace
} // namespace zenvol
