#include <algorithm>
#include <cmath>

#include "concat/concat.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text.hpp"
#include "text/time_text.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(char, R"(
char 转换为字符数组。
    C = char(A) 将数值数组 A 的每个元素转换为字符编码 0 到 127：
    小数向下取整，负数和 NaN 为 0，大于 127 的值为 127。
    C = char(S) 将字符串数组或字符向量元胞数组转换为字符矩阵，
    每个文本占一行，较短的行在右侧用空格填充。
    C = char(A1, A2, ...) 将各个参数按行堆叠为一个字符矩阵，空参数占一个空行。
    C = char(F) 返回函数句柄 F 的文本。
    C = char(T, fmt, locale) 将 datetime、duration 或 calendarDuration 数组
    按格式 fmt 和区域设置 locale 转换为文本，每个元素占一行。
    示例：
        char([72 105])
        char('ab', 'cde')
        char({'a'; 'bcd'})
)");

namespace {

void numbers_to_char(const Ins& in, zo_obj& result);
void string_array_to_char(const matrix<std::string>& s, zo_obj& result);
void cellstr_to_char(const cell_array& c, zo_obj& result);
void handle_to_char(const function_handle& f, Outs& out);

} // namespace

void builtin_char(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    const zo_obj& x = *in[0];
    if (x.type >= tc_datetime && x.type <= tc_calendar_duration) {
        if (in.size() > 3)
            frame::user_error("输入参数过多。");
        auto texts = time_texts(in);
        texts->reshape({texts->numel(), 1});
        string_array_to_char(*texts, *out[0]);
        return;
    }
    if (in.size() > 1) {
        numbers_to_char(in, *out[0]);
        return;
    }
    switch (x.type) {
    case tc_char: frame::write_result(out, 0, x); return;
    case tc_function_handle: handle_to_char(x.get<function_handle>(), out); return;
    case tc_string: string_array_to_char(x.get<matrix<std::string>>(), *out[0]); return;
    case tc_cell:
        if (!x.is_cell_of_char_vector())
            frame::user_error(text_msg::char_cell_elements);
        cellstr_to_char(x.get<cell_array>(), *out[0]);
        return;
    default: numbers_to_char(in, *out[0]);
    }
}

namespace {

// Numbers become 7-bit codes: floor, with negative values and NaN at 0 and
// everything above 127 at 127. Char bytes are kept as they are, so a
// multi-byte character survives stacking as it survives char(c) alone.
template <class T> char char_code(T v)
{
    if constexpr (std::is_same_v<T, char>) {
        return v;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!(v >= 0))
            return 0;
        return v > 127 ? char(127) : static_cast<char>(static_cast<int>(std::floor(v)));
    } else {
        return v < 1 ? char(0) : v > 126 ? char(127) : static_cast<char>(v);
    }
}

bool takes_codes(int code) { return (code >= tc_int8 && code <= tc_single) || code == tc_char; }

// Width of one stacked input: its columns, or every dimension after the first.
long stacked_width(const payload_base& p)
{
    const dim_vec& d = p.dims();
    long w = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        w *= d[k];
    return w;
}

void numbers_to_char(const Ins& in, zo_obj& result)
{
    for (const V& v : in)
        if (!takes_codes(v->type))
            frame::user_error(text_msg::char_unsupported, type_str(v->type));
    auto place = [](const zo_obj& v, char* d, long rows, long offset) {
        frame::dispatch_dense(
            v.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                if constexpr (std::is_same_v<T, complex_double> || std::is_same_v<T, complex_single> ||
                              std::is_same_v<T, logical>) {
                    return; // refused above
                } else {
                    const auto& m = v.get<matrix<T>>();
                    const long r = m.rows(), n = m.numel();
                    for (long i = 0; i < n; ++i)
                        d[offset + i % r + (i / r) * rows] = char_code(m[i]);
                }
            },
            [] {});
    };
    if (in.size() == 1) {
        const payload_base& p = *in[0]->base();
        auto m = std::make_shared<matrix<char>>(p.dims(), uninitialized);
        place(*in[0], m->data(), p.rows(), 0);
        result = zo_obj(tc_char, std::move(m));
        return;
    }
    long rows = 0, width = 0;
    for (const V& v : in) {
        rows += std::max(v->base()->rows(), 1L);
        width = std::max(width, stacked_width(*v->base()));
    }
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, width}, ' ');
    long offset = 0;
    for (const V& v : in) {
        place(*v, m->data(), rows, offset);
        offset += std::max(v->base()->rows(), 1L);
    }
    result = zo_obj(tc_char, std::move(m));
}

// Columns of a string array become pages: string j goes to row j mod r of
// page j / r, padded with blanks on the right.
void string_array_to_char(const matrix<std::string>& s, zo_obj& result)
{
    if (s.numel() == 1 && s[0].empty()) {
        result = zo_obj(tc_char, std::make_shared<matrix<char>>(0, 0));
        return;
    }
    long width = 0;
    for (const std::string& t : s)
        width = std::max(width, static_cast<long>(t.size()));
    dim_vec d = s.dims();
    d[1] = width;
    if (s.cols() != 1)
        d.insert(d.begin() + 2, s.cols());
    auto m = std::make_shared<matrix<char>>(d, ' ');
    const long r = s.rows(), n = width == 0 ? 0 : s.numel();
    char* out = m->data();
    for (long j = 0; j < n; ++j) {
        const std::string& t = s[j];
        char* to = out + j % r + (j / r) * r * width;
        for (std::size_t k = 0; k < t.size(); ++k)
            to[static_cast<long>(k) * r] = t[k];
    }
    result = zo_obj(tc_char, std::move(m));
}

// One row per element in the cell's linear order.
void cellstr_to_char(const cell_array& c, zo_obj& result)
{
    const long rows = c.numel();
    long width = 0;
    for (const W& e : c)
        width = std::max(width, e->base()->cols());
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, width}, ' ');
    for (long i = 0; i < rows; ++i)
        blt(*m, i, 0, c[i]->get<matrix<char>>());
    result = zo_obj(tc_char, std::move(m));
}

// An anonymous handle's text starts at its '@' (a text without one is kept
// whole); only the first line counts.
void handle_to_char(const function_handle& f, Outs& out)
{
    std::string text = f.data();
    if (f.type() == 0) {
        const std::size_t at = text.find('@');
        if (at != std::string::npos)
            text.erase(0, at);
    }
    const std::size_t nl = text.find('\n');
    if (nl != std::string::npos)
        text.resize(nl);
    out[0] = std::make_shared<zo_obj>(text.c_str(), tc_char);
}

} // namespace
} // namespace zenvol
