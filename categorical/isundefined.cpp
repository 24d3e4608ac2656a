/*
 * Marks the undefined elements of a categorical array by testing its codes against 0, the code
 * that stands for no category.
 */
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isundefined, R"(
isundefined 查找分类数组中未定义的元素。
    TF = isundefined(A) 返回与分类数组 A 大小相同的逻辑数组，A 中未定义（不属于任何
        类别）的元素处为 1 (true)。
)");

void builtin_isundefined(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::isundefined_args);
    const matrix<int64>& codes = a.codes();
    // The memory can start uninitialized because the loop below writes all n elements.
    auto* r = new matrix<logical>(codes.dims(), uninitialized);
    const long n = codes.numel();
    const int64* c = codes.data();
    logical* t = r->data();
    for (long i = 0; i < n; ++i)
        t[i] = c[i] == 0;
    frame::write_result(out, 0, zo_obj(tc_logical, r));
}

} // namespace
} // namespace zenvol
