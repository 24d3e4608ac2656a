/*
 * Returns the largest extent as a double, turning a standard exception on the way into a user
 * error that names the input's class.
 */
#include <algorithm>

#include "zenvol/helpers.hpp"
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(length, R"(
length 最大数组维度的长度。
    L = length(X) 返回 X 中最大数组维度的长度，即 max(size(X))；
        空数组的长度为 0。
)");

void builtin_length(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    try {
        const dim_vec d = internal::getDimVec(in[0]);
        long n = 0;
        // The maximum alone would give 5 for a 0-by-5 array, where the answer must be 0.
        if (!d.empty() && !queries::has_zero_extent(d))
            n = *std::max_element(d.begin(), d.end());
        frame::write_result(out, 0, zo_obj(static_cast<double>(n)));
    } catch (const std::exception&) {
        frame::user_error("暂不支持输入 %s 类型的数据。", type_str(in[0]->type));
    }
}

} // namespace
} // namespace zenvol
