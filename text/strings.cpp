/*
 * Creates a string array of the requested dimensions; its elements are default-constructed
 * std::string values, so they are empty without a fill step.
 */
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(strings, R"(
strings 创建元素均为空字符串的字符串数组。
    S = strings 返回 1×1 的空字符串。
    S = strings(n) 返回 n×n 的字符串数组。
    S = strings(sz1, ..., szN) 或 strings([sz1 ... szN]) 返回各维大小为
    sz1, ..., szN 的字符串数组；负的大小视为 0。
    示例：
        S = strings(2, 3)
)");


void builtin_strings(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, frame::unbounded, 1, 1);
    const dim_vec dims = internal::get_input_dims(in, 0);
    frame::write_result(out, 0, zo_obj(tc_string, std::make_shared<matrix<std::string>>(dims)));
}

} // namespace zenvol
