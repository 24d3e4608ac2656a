/*
 * Tests for a 1-by-N shape using the position of the last non-unit extent.
 */
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isrow, R"(
isrow 确定输入是否为行向量。
    tf = isrow(V) 当 V 为行向量（1×N，N ≥ 0）时返回逻辑值 1 (true)，否则返回 0 (false)。
)");

void builtin_isrow(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const dim_vec d = queries::vector_query_dims(in[0]);
    const long p = queries::last_non_unit(d);
    // Extents 1,5 give p = 2 and true; 1,1,3 give p = 3 and false.
    frame::write_result(out, 0, zo_obj(!d.empty() && (d[0] == 1 && p <= 2)));
}

} // namespace
} // namespace zenvol
