#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(func2str, R"(
func2str 基于函数句柄构造字符向量。
    c = func2str(fh) 返回字符向量，包含与函数句柄 fh 关联的函数名称；
        当 fh 关联匿名函数时，返回表示该匿名函数的字符向量。
)");

void builtin_func2str(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    if (in[0]->type != tc_function_handle)
        frame::user_error("只能输入函数句柄！");
    const function_handle& fh = in[0]->get<function_handle>();
    std::string text = fh.data();
    // An anonymous function's text starts at its at sign; without one it is kept whole.
    if (fh.type() == 0) {
        const std::size_t at = text.find('@');
        if (at != std::string::npos)
            text.erase(0, at);
    }
    const std::size_t line_end = text.find('\n');
    if (line_end != std::string::npos)
        text.resize(line_end);
    frame::write_result(out, 0, zo_obj(text.c_str(), tc_char));
}

} // namespace
} // namespace zenvol
