/*
 * Turns one input into double precision by class: values already double keep their class and go
 * straight to the slot, string arrays are parsed, categoricals give their codes, and the rest go
 * to the shared floating worker.
 */
#include "convert/floating_classes.hpp"
#include "frame/frame.hpp"
#include "text/text.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(double, R"(
double 双精度数组。
    Y = double(X) 将 X 中的值转换为双精度。
    X 为字符串数组时，每个元素的文本转换为数值，无法转换的元素为 NaN。
    示例：
        double(3)
        double('3')
)");

void categorical_codes(const zo_obj& x, Outs& out);

void builtin_double(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    switch (x.type) {
    case tc_double:
    case tc_complex_double:
    case tc_sparse_double:
    case tc_sparse_complex_double: frame::write_result(out, 0, x); return;
    case tc_string: string_array_to_double(x, *out[0]); return;
    case tc_categorical: categorical_codes(x, out); return;
    // The double classes must be taken above: the worker refuses an input whose class would not
    // change.
    default: convert::to_floating_class<double>(in, out);
    }
}

// Category codes as numbers; an undefined element is 0.
void categorical_codes(const zo_obj& x, Outs& out)
{
    const matrix<int64>& codes = x.get<categorical>().codes();
    auto numbers = std::make_shared<matrix<double>>(codes.dims(), uninitialized);
    // Widens int64 to double; codes beyond 2^53 would be rounded.
    std::copy(codes.begin(), codes.end(), numbers->data());
    frame::write_result(out, 0, zo_obj(tc_double, std::move(numbers)));
}

} // namespace
} // namespace zenvol
