/*
 * Passes is_c_space to classify_bytes, which does the rest of the work; the test sees single
 * bytes, so a multibyte character takes several positions in the mask.
 */
#include "queries/byte_class_query.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isspace, R"(
isspace 确定哪些字符是空白字符。
    TF = isspace(A) 当 A 为字符数组或字符串标量时，返回逻辑数组，A 中为空白
        字符处为 1 (true)，其余为 0 (false)。A 为其他类型时返回与 A 大小相同
        的全 0 逻辑数组。多字节字符按字节判断。
    空白字符：
        空格          0x20
        水平制表符    0x09
        换行符        0x0a
        垂直制表符    0x0b
        换页符        0x0c
        回车符        0x0d
    示例：
        isspace('a b')     % 返回 [0 1 0]
)");

void builtin_isspace(Ins& in, Outs& out) { queries::classify_bytes(in, out, frame::is_c_space); }

} // namespace
} // namespace zenvol
