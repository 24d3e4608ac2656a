#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(blanks, R"(
blanks 创建由空格组成的字符向量。
    B = blanks(n) 返回由 n 个空格组成的 1×n 字符向量；n 小于 1 或为空时
    返回 1×0 字符向量。n 必须为整数标量。
    示例：
        ['a' blanks(3) 'b']
)");

namespace {

// Classes whose scalar is read as a count, and those whose empty value means 0.
bool counted_class(int c)
{
    return (c >= 1 && c <= 14) || c == tc_string || c == tc_handle || is_sparse_code(c) ||
           (c >= tc_datetime && c <= tc_calendar_duration) || c == tc_categorical;
}

long blank_count(const zo_obj& x)
{
    if (counted_class(x.type) && x.base()->is_scalar()) {
        std::int64_t n = 0;
        try {
            n = x.as_int();
        } catch (const std::invalid_argument&) {
            frame::user_error("输入必须为整数。");
        }
        return n < 1 ? 0 : static_cast<long>(n);
    }
    if ((is_dense_code(x.type) || x.type == tc_string) && x.base()->is_empty())
        return 0;
    frame::user_error("输入必须为标量。");
}

} // namespace

void builtin_blanks(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const long n = blank_count(*in[0]);
    frame::write_result(out, 0, zo_obj(tc_char, std::make_shared<matrix<char>>(dim_vec{1, n}, ' ')));
}

} // namespace zenvol
