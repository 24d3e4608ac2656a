#include <limits>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text.hpp"

namespace zenvol {

ZV_REGISTER(str2double, R"(
str2double 将文本转换为双精度值。
    X = str2double(T) 将文本 T 转换为实数或复数双精度值。
    T 为字符数组时返回一个数（多行字符数组按列读取）；
    T 为字符串数组或元胞数组时，每个元素得到一个数，X 与 T 大小相同。
    文本可以为 '3.5'、'-2e3'、'0x1A'、'Inf'、'NaN'、'3+4i'、'4i' 等形式。
    不能完整表示一个数的文本、空文本以及非文本的值得到 NaN。
    示例：
        str2double('3.14')
        str2double({'1e3', 'x'})
)");

namespace {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

// The 1x1 double or complex double of one char array's text, read down its columns.
zo_obj char_to_double(const matrix<char>& m)
{
    const std::string text(m.data(), static_cast<std::size_t>(m.numel()));
    std::vector<double> v;
    parse_number_text(text.c_str(), v);
    if (v.size() == 2)
        return zo_obj(complex_double(v[0], v[1]));
    return zo_obj(v[0]);
}

// The real value of one cell element: NaN for everything that is not one
// text holding one number, or a scalar cell holding one (unwrapped in a
// loop, however deep such cells nest).
double cell_element_number(const zo_obj& element)
{
    const zo_obj* inner = &element;
    while (inner->type == tc_cell) {
        if (!inner->base()->is_scalar())
            return quiet_nan;
        inner = inner->get<cell_array>()[0].get();
    }
    const zo_obj& e = *inner;
    zo_obj number;
    switch (e.type) {
    case tc_char: number = char_to_double(e.get<matrix<char>>()); break;
    case tc_string:
        if (!e.base()->is_scalar())
            return quiet_nan;
        string_array_to_double(e, number);
        break;
    default: return quiet_nan;
    }
    if (number.type == tc_complex_double)
        return number.get<matrix<complex_double>>()[0].real();
    return number.get<matrix<double>>()[0];
}

// Every element of the cell, in all its dimensions; the result is always real.
void cell_to_double(const cell_array& c, zo_obj& result)
{
    auto m = std::make_shared<matrix<double>>(c.dims(), uninitialized);
    const long n = c.numel();
    for (long k = 0; k < n; ++k)
        (*m)[k] = cell_element_number(*c[k]);
    result = zo_obj(tc_double, std::move(m));
}

} // namespace

void builtin_str2double(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& x = *in[0];
    if (is_dense_code(x.type) && x.type != tc_char) {
        frame::write_result(out, 0, zo_obj(quiet_nan));
        return;
    }
    switch (x.type) {
    case tc_char: frame::write_result(out, 0, char_to_double(x.get<matrix<char>>())); return;
    case tc_string: string_array_to_double(x, *out[0]); return;
    case tc_cell: cell_to_double(x.get<cell_array>(), *out[0]); return;
    default: frame::user_error(text_msg::double_unsupported);
    }
}

} // namespace zenvol
