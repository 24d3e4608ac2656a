/*
 * Names the floating class that a list of inputs leads to, as the text 'double' or 'single'.
 */
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(superiorfloat, R"(
superiorfloat 根据输入参数类型，输出 'double' 或 'single'
    superiorfloat(A1,...,An) 当输入均为 double、char 或 logical 类型时返回 'double'，
    任一输入为 single 类型时返回 'single'，其他类型的输入会导致错误。
    示例：
        A = 1.1; B = single(2.2);
        superiorfloat(A)        % 返回 'double'
        superiorfloat(A, B)     % 返回 'single'
)");

// Complex and sparse doubles count too; integer classes are in neither group, so they end in the
// error below.
bool counts_as_double(int c)
{
    return c == tc_double || c == tc_complex_double || c == tc_char || c == tc_logical || c == tc_sparse_double ||
           c == tc_sparse_complex_double || c == tc_sparse_logical;
}

bool counts_as_single(int c)
{
    return c == tc_single || c == tc_complex_single || c == tc_sparse_single || c == tc_sparse_complex_single;
}

// Single wins once seen, but every input must belong to one of the two groups.
void builtin_superiorfloat(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 0, 1);
    // Stays 'double' unless a single turns up: double, single, char gives 'single'.
    const char* answer = "double";
    // The loop does not stop at the first single, so single followed by int8 still raises the
    // error.
    for (const V& x : in) {
        if (counts_as_single(x->type))
            answer = "single";
        else if (!counts_as_double(x->type))
            frame::user_error("输入类型必须为 double single char bool");
    }
    frame::write_result(out, 0, zo_obj(answer, tc_char));
}

} // namespace
} // namespace zenvol
