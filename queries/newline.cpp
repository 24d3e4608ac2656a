/*
 * Returns the line feed as a scalar char; the call accepts no input arguments.
 */
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(newline, R"(
newline 换行。
    c = newline() 返回 1 x 1 的字符，即换行符 (char(10))。
    示例：
        newline()
)");

void builtin_newline(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, 0, 0, 1);
    frame::write_result(out, 0, zo_obj('\n'));
}

} // namespace
} // namespace zenvol
