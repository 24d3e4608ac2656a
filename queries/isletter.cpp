/*
 * Applies the C letter test to each byte through classify_bytes, which also checks the argument
 * counts and writes the result.
 */
#include "queries/byte_class_query.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isletter, R"(
isletter 确定哪些字符为字母。
    TF = isletter(A) 当 A 为字符数组或字符串标量时，返回逻辑数组，A 中为字母
        的字符处为 1 (true)，其余为 0 (false)。A 为其他类型时返回与 A 大小相同
        的全 0 逻辑数组。
    注意：多字节字符按字节判断，得到多个元素；这些字节都不在 ASCII 范围内，
        因此都为 0 (false)。
    示例：
        isletter('a1B')    % 返回 [1 0 1]
)");

void builtin_isletter(Ins& in, Outs& out) { queries::classify_bytes(in, out, frame::is_c_letter); }

} // namespace
} // namespace zenvol
