/*
 * Holds the help of subsindex and the fallback that ends in a user error for every class.
 */
#include "convert/convert.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

const frame::help_text help_subsindex{R"(
subsindex 转化为下标索引。
    I = subsindex(A) 将 A（通常为对象或外部插件对象）转化为下标索引的形式。
    执行 X(A) 形式的语句时，系统调用 subsindex(A) 将 A 转化为下标，然后进行索引。
    索引从 0 开始，因此 I 的元素介于 0 和 numel(X)-1 之间。
    subsref 和 subsasgn 默认调用 subsindex，重载 subsindex 可以让更多类型的值用作下标。
    有多个下标时，如 X(A, B)，subsindex 分别作用于 A 和 B。
)"};

ZV_HELP(subsindex, help_subsindex);

} // namespace

// The library itself turns no class into subscripts.
void subsindex_default(Ins& in, Outs& out)
{
    // The count check comes first because the message reads the class of input 0.
    frame::check_counts(in, out, 1, 1, 0, 1);
    frame::user_error("无法将 %s 类型的变量转化为下标索引。", type_str(in[0]->type));
}

} // namespace zenvol
