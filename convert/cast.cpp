/*
 * Converts an array to another class, chosen by name or by the class of a prototype. The builtin
 * first lets result_class settle the target code from the name or prototype together with the
 * sparsity and complexity of the input. It then refuses class pairs that have no conversion, and
 * only after that hands the data to the numeric cast.
 */
#include "frame/frame.hpp"
#include "frame/classes.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(cast, R"(
cast 将变量转化为另一类型的变量。
    B = cast(A, NEWCLASS) 将 A 转化为 NEWCLASS 类型。仅支持整数、浮点、字符和逻辑数组。
    此形式不会将实数数组转换为复数数组，也不会反向转换，
    因此复数 A 经 cast(A, 'single') 得到复数单精度数组。
    NEWCLASS 的有效取值：
        'int8', 'int16', 'int32', 'int64'       8 到 64 位有符号整数
        'uint8', 'uint16', 'uint32', 'uint64'   8 到 64 位无符号整数
        'double', 'single'                       双精度或单精度（实数或复数）
        'char'                                   字符数组
        'logical'                                逻辑数组
    B = cast(A, 'like', Y) 将 A 转化为与 Y 相同的类型和稀疏性；
    A 和 Y 均为实数时 B 为实数，否则为复数。
    示例：
        a = int32(5);
        b = cast(a, 'int64')
)");

int result_class(const Ins& in, const std::string& text);

void builtin_cast(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 0, 1);
    const std::string text = frame::text_argument(in, 1, "参数 2 必须为字符串或字符数组。");
    const int s = in[0]->type;
    const int t = result_class(in, text);
    auto refuse = [&] { frame::user_error("不支持将 %1$s 转化为 %2$s。", type_str(s), type_str(t)); };
    // The dimension test below asks for sizes only when the value is of a class other than these
    // three.
    const bool has_shape = s != tc_none && s != tc_extern && s != tc_void;
    if ((s == tc_logical || s == tc_sparse_logical) && t == tc_char)
        refuse();
    if (is_complex_code(s) && (t == tc_logical || t == tc_sparse_logical))
        frame::user_error("无法将复数值转换为逻辑值。");
    if (is_sparse_code(s) && is_integer_code(t))
        frame::user_error("尝试转换为未实现的稀疏类型。");
    if (is_sparse_code(t) && has_shape && internal::getDim(in[0]) >= 3)
        frame::user_error("不能将 N 维数组转换为稀疏数组。");
    // A null result means the cast has no rule for this pair of classes.
    W result = internal::matrix_numeric_cast(in[0], t);
    if (!result)
        refuse();
    frame::write_result(out, 0, std::move(*result));
}

constexpr bool is_real_float_code(int c) { return frame::is_float_storage(c) && !frame::is_complex_storage(c); }

// A class name keeps A's sparsity, a prototype gives its own; a complex A
// makes a floating result complex.
int result_class(const Ins& in, const std::string& text)
{
    const int s = in[0]->type;
    int t;
    if (in.size() == 3) {
        if (text != "like")
            frame::user_error("当输入参数个数为 3 时，参数 2 必须为 'like'。");
        t = in[2]->type;
    } else {
        t = internal::type_id(text);
        if (t == tc_none || t == tc_complex_double || t == tc_complex_single)
            frame::user_error("参数 2 必须是可以识别的类型名，例如 'double' 或 'single'。");
        // A sparse double with 'single' gives a sparse single. Integer names keep their dense code
        // here, which makes builtin_cast refuse them for sparse input.
        if (is_sparse_code(s) && t == tc_double)
            t = tc_sparse_double;
        else if (is_sparse_code(s) && t == tc_single)
            t = tc_sparse_single;
        else if (is_sparse_code(s) && t == tc_logical)
            t = tc_sparse_logical;
    }
    // Relies on each complex class code lying two above its real one. It applies to a prototype
    // too: a complex A with a real double Y gives a complex double.
    if (is_complex_code(s) && is_real_float_code(t))
        t += 2;
    return t;
}

} // namespace
} // namespace zenvol
