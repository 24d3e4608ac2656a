/*
 * Turns a value into a string array, choosing the route by the value's type. Time classes go to
 * time_texts with all arguments, char and string values have short routes of their own, cells are
 * converted element by element, and the remaining dense classes are dispatched to
 * numbers_to_strings. A format or locale is accepted for time classes only. The number and cell
 * helpers write through a reference to the first output's object, so that object must exist before
 * they are called.
 */
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/number_texts.hpp"
#include "text/team_strings.hpp"
#include "text/text.hpp"
#include "text/threads.hpp"
#include "text/time_text.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(string, R"(
string 转换为字符串数组。
    S = string(A) 将数组 A 转换为与 A 大小相同的字符串数组：
    整数写为十进制数字，浮点数写为 6 位有效数字（如 3.14159、1e+06），
    NaN 和无穷大写为 nan、inf、-inf，复数写为 1+2i，逻辑值写为 true 或 false。
    字符数组的每一行成为一个字符串：1×N 字符向量得到字符串标量，
    M×N 字符数组得到 M×1 字符串数组，空字符数组得到空字符串标量。
    元胞数组的每个元素必须为标量或字符向量。
    S = string(T, fmt, locale) 将 datetime、duration 或 calendarDuration 数组
    按格式 fmt 和区域设置 locale 转换为文本。
    S = string() 返回空字符串标量。
    示例：
        string([1 2.5])
        string({'ab', 3})
)");

namespace {

template <class T> void numbers_to_strings(const matrix<T>& m, zo_obj& result);
void cell_to_strings(const cell_array& c, zo_obj& result);

} // namespace

void builtin_string(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, 3, 1, 1);
    if (in.empty()) {
        frame::write_result(out, 0, zo_obj(""));
        return;
    }
    const zo_obj& x = *in[0];
    // The range test holds only while the time classes lie next to each other in the type
    // enumeration, from tc_datetime to tc_calendar_duration.
    const bool time_class = x.type >= tc_datetime && x.type <= tc_calendar_duration;
    if (in.size() > 1 && !time_class)
        frame::user_error("仅输入 datetime、duration 和 calendarDuration 数组可指定转换格式。");
    if (time_class) {
        out[0] = std::make_shared<zo_obj>(tc_string, time_texts(in));
        return;
    }
    switch (x.type) {
    case tc_char: frame::write_result(out, 0, *internal::char_as_string_mat(in[0])); return;
    case tc_string: frame::write_result(out, 0, x); return;
    case tc_cell: cell_to_strings(x.get<cell_array>(), *out[0]); return;
    default: break;
    }
    frame::dispatch_dense(
        x.type, [&](auto t) { numbers_to_strings(x.get<matrix<typename decltype(t)::type>>(), *out[0]); },
        [] { frame::user_error(text_msg::string_unsupported); });
}

namespace {

// About 50 ns a text.
constexpr long numbers_per_thread = 5000;

template <class T> void numbers_to_strings(const matrix<T>& m, zo_obj& result)
{
    auto s = std::make_shared<matrix<std::string>>(m.dims());
    const long n = m.numel();
    const T* from = m.data();
    // The lambda fills elements from first up to but not including last. Each call has its own
    // buffer, so ranges share no scratch space.
    texts::make_strings(s->data(), n, numbers_per_thread, texts::text_cost::dear, [&](long first, long last, auto& sink) {
        char buf[texts::element_text_room];
        // write_element returns the end of what it wrote, so the distance from buf is the text's
        // length.
        for (long k = first; k < last; ++k)
            sink.set(k, std::string_view(buf, static_cast<std::size_t>(texts::write_element(buf, from[k]) - buf)));
    });
    result = zo_obj(tc_string, std::move(s));
}

// The text of one cell element: a scalar number, a char row, a string
// scalar or a cell holding one of these; anything else has none. Scalar
// cells in scalar cells are unwrapped in a loop, however deep they nest.
std::string scalar_to_text(const zo_obj& element)
{
    const zo_obj* inner = &element;
    while (inner->type == tc_cell) {
        // An empty or many-element cell is refused before element 0 is read. An element {{5}}
        // takes two turns of the loop and ends at the number 5.
        if (!inner->base()->is_scalar())
            throw std::invalid_argument("");
        inner = inner->get<cell_array>()[0].get();
    }
    const zo_obj& e = *inner;
    switch (e.type) {
    case tc_char: return e.as_string();
    case tc_string:
        if (!e.base()->is_scalar())
            throw std::invalid_argument("");
        return e.get<matrix<std::string>>()[0];
    default: break;
    }
    return frame::dispatch_dense(
        e.type,
        [&](auto t) -> std::string {
            using T = typename decltype(t)::type;
            if (!e.base()->is_scalar())
                throw std::invalid_argument("");
            // Chars have already returned from the switch, so this branch is there for compiling
            // the char case, not for running it.
            if constexpr (std::is_same_v<T, char>)
                return {};
            else
                return texts::format_scalar(e.get<matrix<T>>()[0]);
        },
        []() -> std::string { throw std::invalid_argument(""); });
}

// Fills result in place with one text per cell element, in the dimensions of c. An exception from
// scalar_to_text becomes a user error that carries the 1-based element number: for {'ab', [1 2]}
// the second element is not scalar and the number is 2.
void cell_to_strings(const cell_array& c, zo_obj& result)
{
    result.reset(tc_string);
    result.copy_on_write();
    auto& s = result.get<matrix<std::string>>();
    s.resize(c.dims());
    const long n = c.numel();
    for (long j = 0; j < n; ++j) {
        try {
            s[j] = scalar_to_text(*c[j]);
        } catch (const std::exception&) {
            frame::user_error(text_msg::string_cell_element, static_cast<long>(j + 1));
        }
    }
}

} // namespace
} // namespace zenvol
