/*
 * Turns an array into a char matrix with one line per row. The builtin reads the second argument
 * as a precision or a format, makes sparse input dense, returns char input unchanged and hands the
 * rest to a driver for the element class. The driver first collects the element texts row by row
 * in one buffer and records column widths, then lays them out, because a cell cannot be padded
 * before the widest text is known. Texts come from the default path here when there is no format,
 * and from num2str_kernels otherwise.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "convert/convert.hpp"
#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "text/num2str_format.hpp"
#include "text/number_format.hpp"

namespace zenvol {

namespace {

ZV_REGISTER(num2str, "\nnum2str 将数字转换为字符数组。\n\n    T = num2str(X) 将数值数组转换为表示数字的字符数组。输出格式取决于原始值的量级。\n    num2str 对使用数值为绘图添加标签和标题非常有用。\n\n    T = num2str(X，N) 返回表示数字的字符数组，最大有效位数由 N 指定。\n\n    T = num2str(X，FORMAT) 将 formatSpec 指定的格式应用到 X 所有元素。\n\n    示例:\n        num2str(randn(2,2),3) 生成如下字符矩阵：\n            '0.538     -2.26'\n            ' 1.83     0.862'\n\n        num2str(pi,'%.2f') 生成如下字符矩阵：\n            '3.14'\n");

constexpr const char* not_numeric = "输入必须为数值。";
constexpr const char* bad_num2str_second = "第二个参数必须为字符向量、字符串标量或数值。";
constexpr const char* empty_format = "'' 是无效格式。";

bool num2str_accepts(int code)
{
    return frame::is_numeric_class(code) || code == tc_char || code == tc_logical || code == tc_string ||
           frame::is_sparse_class(code);
}

template <class T> void num2str_driver(const zo_obj& a, zo_obj& result, long long precision, const std::string& format);

void builtin_num2str(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const zo_obj& a = *in[0];
    if (!num2str_accepts(a.type))
        frame::user_error(not_numeric);
    // -1 and the empty string stand for no precision and no format; at most one of the two is
    // replaced by the second argument.
    long long precision = -1;
    std::string format;
    if (in.size() == 2) {
        try {
            precision = in[1]->as_int();
        } catch (const std::exception&) {
            try {
                format = in[1]->as_string();
            } catch (const std::exception&) {
                frame::user_error(bad_num2str_second);
            }
            // An empty format has to be refused here, since num2str_driver takes an empty format
            // to mean that none was given.
            if (format.empty())
                frame::user_error(empty_format);
        }
    }
    // The original second argument is passed on, so the nested call parses it again. The recursion
    // ends there because full yields a dense array.
    if (frame::is_sparse_class(a.type)) {
        Ins full_in{in[0]};
        Outs full_out = frame::fresh_slots(1);
        builtin_full(full_in, full_out);
        Ins again{full_out[0]};
        if (in.size() == 2)
            again.push_back(in[1]);
        builtin_num2str(again, out);
        return;
    }
    if (a.type == tc_char) {
        frame::write_result(out, 0, a);
        return;
    }
    if (precision == -1 && frame::is_float_class(a.type))
        precision = num2str_default_precision(a);
    zo_obj& result = *out[0];
    if (a.type == tc_string) {
        num2str_driver<std::string>(a, result, precision, format);
        return;
    }
    frame::dispatch_dense(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            // num2str_kernels is not instantiated for char, so a driver for char would not link.
            if constexpr (!std::is_same_v<T, char>) // char came back unchanged above
                num2str_driver<T>(a, result, precision, format);
        },
        [] {});
}

// ---- the default precision ------------------------------------------------------------

// Digits before the point: floor(log10(x) + 1) in the element's precision;
// below 1, NaN and infinite counts give 1 (negative values, zero, NaN and
// both infinities count one digit).
template <class F> double digit_count(F x)
{
    // 999 gives floor(3.9996) = 3 and 1000 gives 4. For a negative x the logarithm is NaN and for
    // zero it is minus infinity; both fail the c >= 1 test.
    const F c = std::floor(std::log10(x) + F(1));
    return c >= F(1) && !std::isinf(c) ? static_cast<double>(c) : 1.0;
}

// The count grows with x, so the largest finite value decides: one
// logarithm per array instead of one per element.
template <class F> double most_digits(const matrix<F>& m)
{
    bool any = false;
    F top = 0;
    for (F x : m)
        if (std::isfinite(x) && (!any || x > top)) {
            top = x;
            any = true;
        }
    return any ? digit_count(top) : 1.0;
}

// A complex element: the larger logarithm of its parts, the real part's
// when either is not a number; floor before the 1 is added.
template <class F> double most_digits(const matrix<std::complex<F>>& m)
{
    double d = 1;
    for (const std::complex<F>& v : m) {
        const F lr = std::log10(v.real()), li = std::log10(v.imag());
        // For 3+250i the logarithms are about 0.48 and 2.4, so the count is 2 + 1 = 3.
        const F c = std::floor(li > lr ? li : lr) + F(1);
        if (c >= F(1) && !std::isinf(c))
            d = std::max(d, static_cast<double>(c));
    }
    return d;
}

// ---- the drivers -------------------------------------------------------------------------

// One element's text on the default path.
template <class T> void put_default(std::string& out, const T& v, int precision)
{
    char buf[2400];
    char* e = buf;
    if constexpr (std::is_same_v<T, std::string>) {
        out.append(v);
        return;
    } else if constexpr (std::is_same_v<T, logical>) {
        *e++ = v ? '1' : '0';
    } else if constexpr (std::is_same_v<T, int8>) {
        e = std::to_chars(buf, buf + 8, static_cast<int16>(v)).ptr;
    } else if constexpr (std::is_integral_v<T>) {
        e = std::to_chars(buf, buf + 24, v).ptr;
    } else if constexpr (is_complex_v<T>) {
        e = numfmt::write_significant(e, static_cast<double>(v.real()), precision);
        // The negated test gives a NaN part the '+' as well; a part below zero brings its own
        // minus.
        if (!(v.imag() < 0))
            *e++ = '+';
        e = numfmt::write_significant(e, static_cast<double>(v.imag()), precision);
        *e++ = 'i';
    } else {
        e = numfmt::write_significant(e, static_cast<double>(v), precision);
    }
    out.append(buf, e);
}

template <class T> void default_texts(const matrix<T>& m, element_texts& t, int precision, column_widths& w)
{
    const long rows = t.rows, cols = t.cols;
    for (long i = 0; i < rows; ++i)
        for (long j = 0; j < cols; ++j) {
            const std::size_t start = t.bytes.size();
            put_default(t.bytes, m[j * rows + i], precision);
            const std::size_t n = t.bytes.size() - start;
            // w.last stays 0 on this path, which works because lay_out does not read it when
            // separated is true.
            w.overall = std::max(w.overall, n);
            if (j == 0)
                w.first = std::max(w.first, n);
            t.ends.push_back(t.bytes.size());
        }
}

// The rows of the char result: each text padded to its column's width, with
// blanks before it (after it when left-aligned), cells joined by sep.
void lay_out(const element_texts& t, const column_widths& w, bool left, bool separated, zo_obj& result)
{
    const long rows = t.rows, cols = t.cols;
    const std::size_t sep = separated ? 2 : 0;
    auto cell_width = [&](long j) {
        if (j == 0)
            return w.first;
        if (j == cols - 1 && !separated)
            return w.last;
        return w.overall;
    };
    // For [1 20;300 4] on the default path first and overall are both 3, so width is 3 + 2 + 3 = 8
    // and the rows are "  1   20" and "300    4".
    std::size_t width = 0;
    for (long j = 0; j < cols; ++j)
        width += cell_width(j) + (j > 0 ? sep : 0);
    auto chars = std::make_shared<matrix<char>>(dim_vec{rows, static_cast<long>(width)}, uninitialized);
    char* data = chars->data();
    std::string line;
    line.reserve(width);
    for (long i = 0; i < rows; ++i) {
        line.clear();
        for (long j = 0; j < cols; ++j) {
            if (j > 0)
                line.append(sep, ' ');
            const std::string_view s = t.text(i, j);
            // The subtraction is unsigned, so a column's width must be no less than the length of
            // each text in it; a smaller width would wrap round to a huge pad.
            const std::size_t pad = cell_width(j) - s.size();
            if (left)
                line.append(s).append(pad, ' ');
            else
                line.append(pad, ' ').append(s);
        }
        // line holds one row, exactly width characters long; they are stored rows apart because
        // the matrix is column-major.
        for (std::size_t k = 0; k < width; ++k)
            data[i + static_cast<long>(k) * rows] = line[k];
    }
    result = zo_obj(tc_char, std::move(chars));
}

// One dense array of one class: an aligned char matrix, one line per row
// with every dimension after the first folded into the columns.
template <class T> void num2str_driver(const zo_obj& a, zo_obj& result, long long precision, const std::string& format)
{
    // Resetting first means an empty input leaves an empty char result. It also means result must
    // not be the same object as a, which is read afterwards.
    result.reset(tc_char, false);
    const matrix<T>& m = a.get<matrix<T>>();
    if (m.is_empty())
        return;
    // rows cannot be zero here, as empty arrays have already returned. A 2-by-3-by-4 array gets 24
    // / 2 = 12 columns.
    const long rows = m.rows(), cols = m.numel() / rows;
    element_texts texts;
    column_widths w;
    if (format.empty()) {
        texts.start(rows, cols);
        texts.bytes.reserve(static_cast<std::size_t>(rows * cols) * 10);
        default_texts(m, texts, static_cast<int>(static_cast<std::int32_t>(precision)), w);
        lay_out(texts, w, false, true, result);
        return;
    }
    bool left = false;
    // When the format holds no conversion, no element is rendered and the format text itself
    // becomes the result: num2str(5, 'abc') gives 'abc'.
    if (!num2str_kernels(format, m, texts, &left, w)) {
        result = zo_obj(format.c_str(), tc_char);
        return;
    }
    lay_out(texts, w, left, false, result);
}

} // namespace

long long num2str_default_precision(const zo_obj& a)
{
    double d = 1;
    switch (a.type) {
    case tc_double: d = most_digits(a.get<matrix<double>>()); break;
    case tc_single: d = most_digits(a.get<matrix<single>>()); break;
    case tc_complex_double: d = most_digits(a.get<matrix<complex_double>>()); break;
    case tc_complex_single: d = most_digits(a.get<matrix<complex_single>>()); break;
    default: break;
    }
    // Has to follow the switch, because most_digits does not return less than 1; an empty array
    // thus ends up with precision 4.
    if (a.base()->is_empty())
        d = 0;
    const long long digits = static_cast<long long>(d);
    // 250.5 has 3 digits and gets precision 7; 11 digits give 15, and from 12 on the result stays
    // at 16.
    return digits < 12 ? digits + 4 : 16;
}

} // namespace zenvol
