/*
 * Tests for a row or column shape using the position of the last non-unit extent.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isvector, R"(
isvector 判断矩阵或数组是否为向量。
    TF = isvector(A) 当 A 为 1×N 或 N×1 向量（N ≥ 0）时返回逻辑值 1 (true)，
        否则返回 0 (false)；0×1 与 1×0 也是向量。
)");

void builtin_isvector(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const dim_vec d = queries::vector_query_dims(in[0]);
    const long p = queries::last_non_unit(d);
    // Extents 3,1 give p = 1 and true; 2,2 give p = 2 but fail on d[0].
    frame::write_result(out, 0, zo_obj(!d.empty() && (p == 1 || (p == 2 && d[0] == 1))));
}

} // namespace
} // namespace zenvol
