/*
 * Turns text into a value by wrapping it in brackets and handing it to the host's evaluator.
 * bracket_expression builds the source, a query block carries it over, and a result block brings
 * back a pointer to the value. That block is held until the outputs are written and is then
 * released by a guard.
 */
#include <cstdint>
#include <string>

#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(str2num, R"(
str2num 将文本作为方括号表达式求值，得到数值。
    X = str2num(T) 计算 [T] 的值：T 为字符数组时各行依次成为矩阵的行，
    T 也可以为字符串标量。元素之间用空格或逗号分隔，行之间用分号或换行分隔，
    因此 '1 -2' 为两个元素，'1 - 2' 为一个元素。
    [X, tf] = str2num(T) 还返回求值是否成功；无法求值时 X 为 [] 且 tf 为 false。
    示例：
        str2num('1 2; 3 4')
        [x, ok] = str2num('abc+')
)");

namespace {

const char* const text_only = "输入必须为字符数组或字符串标量。";

// "[" + the text + "];", a char array's rows each followed by ";".
std::string bracket_expression(const zo_obj& x)
{
    // The char rows '1 2' and '3 4' give '[1 2;3 4;];', and a char array without rows gives '[];'.
    std::string text = "[";
    if (x.type == tc_string) {
        const auto& s = x.get<matrix<std::string>>();
        if (s.numel() != 1)
            frame::user_error(text_only);
        text += s[0];
    } else if (x.type == tc_char) {
        const auto& m = x.get<matrix<char>>();
        // The index below knows rows and columns only, so further dimensions are refused.
        if (m.ndims() != 2)
            frame::user_error(text_only);
        const long rows = m.rows(), cols = m.cols();
        for (long r = 0; r < rows; ++r) {
            // Storage runs down the columns, so a row is collected in steps of rows.
            for (long c = 0; c < cols; ++c)
                text += m[r + c * rows];
            text += ';';
        }
    } else {
        frame::user_error(text_only);
    }
    return text + "];";
}

// The query blocks of the host's evaluator.
struct eval_input {
    // Borrowed: the string behind it must live until the query has returned.
    const char* text;
    std::uint64_t zero;
};
struct eval_output {
    const zo_obj* value;
    std::uint64_t reserved[3];
};

// Hands the result block back to the evaluator however the call ends.
struct release_result {
    eval_output& block;
    ~release_result() { R5MQuery("evalc_internal_destroy", &block); }
};

} // namespace

void builtin_str2num(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 2);
    const std::string text = bracket_expression(*in[0]);
    eval_input request{text.c_str(), 0};
    // Zeroed, so value is null unless the evaluator sets it.
    eval_output result{};
    if (!R5MQueryInplace("evalc_internal", &request, &result))
        frame::user_error("调用 evalc_internal 失败。");
    // Created only after the query has succeeded, so a failed one releases nothing. It must
    // outlive the writes below, which read the value through the block.
    release_result release{result};
    // A null pointer or a tc_none value counts as no result: X becomes a 0-by-0 double and tf is
    // false, without an error.
    const bool produced = result.value && result.value->type != tc_none;
    if (produced)
        frame::write_result(out, 0, *result.value);
    else
        frame::write_result(out, 0, zo_obj(tc_double, std::make_shared<matrix<double>>(0, 0)));
    if (out.size() == 2)
        frame::write_result(out, 1, zo_obj(produced));
}

} // namespace zenvol
