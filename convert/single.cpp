/*
 * Passes values that are already single, complex and sparse ones included, straight to the slot
 * and leaves every other class to the shared floating worker.
 */
#include "convert/floating_classes.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(single, R"(
single 单精度数组。
    Y = single(X) 将 X 中的值转换为单精度。
    超出单精度范围的值变为 Inf 或 -Inf。
    示例：
        single(3)
        single('3')
)");

void builtin_single(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    switch (x.type) {
    case tc_single:
    case tc_complex_single:
    case tc_sparse_single:
    case tc_sparse_complex_single: frame::write_result(out, 0, x); return;
    // Only classes that really change may reach the worker.
    default: convert::to_floating_class<single>(in, out);
    }
}

} // namespace
} // namespace zenvol
