#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "text/compose_format.hpp"
#include "text/messages.hpp"
#include "text/number_format.hpp"
#include "text/team_strings.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

ZV_REGISTER(compose, R"(
compose 用格式设置数据的格式，得到字符串数组。
    str = compose(formatSpec, A1, ..., AN) 按 formatSpec 中的转换运算符依次写出
    数据数组 A1, ..., AN 各列的值。数据的每一行得到结果的一行；最后一个数据数组
    多于剩余转换运算符的列写入结果的其他列。formatSpec 为字符串数组时返回字符串
    数组，否则返回字符向量元胞数组。
    str = compose(formatSpec) 只转换 formatSpec 中的转义序列（如 \n、\t）。
    示例：
        compose('%d squared equals %d.', 2, 4)
        compose("%.2f", [pi exp(1)])
)");

constexpr const char* conversion_count_differs =
    "第 %1$d 个格式转换符中包含 %2$d 个转换运算符，而前面的元素具有 %3$d 个。所有元素必须包含相同的转换运算符。";
constexpr const char* too_few_conversions = "数据参数的格式必须具有足够的转换运算符。";
constexpr const char* unsupported_input = "不支持 '%s' 类型的输入。";
constexpr const char* dims_disagree = "矩阵维度必须一致。";
constexpr const char* no_conversion = "无法从 '%1$s' 转换为 '%2$s'";
constexpr const char* not_one_char = "无法将 'string' 元素转换为恰好是一个 'char' 类型的元素。";

// The text of one result element under construction: the format's texts
// and the values' texts in order, and at the end the final unescaping over
// all of it, the values' texts included. Kept from one element to the next,
// so that its strings keep their room.
struct element_text {
    std::string text, raw;
    std::size_t cursor = 0; // the next segment of the element's format

    void start()
    {
        raw.clear();
        cursor = 0;
    }
    void put_format_text(const std::string& s) { raw += s; }
    std::string& value_text() { return raw; }
    // The element's final text: raw itself where nothing in it unescapes.
    std::string_view flush()
    {
        bool plain = true; // a few bytes: a scan without calls
        for (const char ch : raw)
            plain &= ch != '%' && ch != '\\';
        if (plain)
            return raw;
        text.clear();
        final_unescape(text, raw);
        return text;
    }
};

// The format elements: translated texts and their segments, in column-major order.
struct format_texts {
    dim_vec dims{1, 1};
    long rows = 1, cols = 1;
    std::vector<std::string> texts;
    std::vector<std::vector<format_segment>> segments;
    // The parsed conversion of each conversion segment, read once when data is given.
    std::vector<std::vector<numfmt::conversion>> parsed;
    long conversions = 0;
    void parse()
    {
        parsed.resize(segments.size());
        for (std::size_t e = 0; e < segments.size(); ++e)
            for (const format_segment& seg : segments[e])
                parsed[e].push_back(seg.type == 0 ? numfmt::conversion{}
                                                  : numfmt::parse_conversion(seg.text.data(),
                                                                             seg.text.data() + seg.text.size()));
    }
    const std::vector<numfmt::conversion>& conversions_at(long r, long k) const
    {
        return parsed[static_cast<std::size_t>((k < cols ? k : 0) * rows + (r < rows ? r : 0))];
    }
    const std::vector<format_segment>& at(long r, long k) const
    {
        return segments[static_cast<std::size_t>((k < cols ? k : 0) * rows + (r < rows ? r : 0))];
    }
};

format_texts read_format(const V& format);
bool is_data_class(int code) { return (code >= tc_int8 && code <= tc_char) || code == tc_string; }
// A data argument as rows by the product of its other dimensions.
void data_shape(const V& value, long& rows, long& cols);
void write_result(Outs& out, int kind, matrix<std::string>&& result);

// One data argument as the element writers read it: its elements, its shape
// read as rows by columns, its mode, and the writer of its class.
struct data_arg {
    const void* data = nullptr;
    long rows = 0, cols = 0;
    bool fills = true;
    void (*write)(const data_arg&, element_text&, const format_texts&, long r, long k, long d) = nullptr;
};
template <class T> void write_values(const data_arg& a, element_text& e, const format_texts& f, long r, long k, long d);

// A format of one element whose only conversion is a plain %d or %i, among
// texts that the final unescaping leaves as they are. With one numeric data
// argument, result element i is then data element i, and where that value is
// a whole number in int64's range its text is the texts around and its digits.
struct digits_form {
    bool on = false;
    std::string before, after;
};
digits_form digits_form_of(const format_texts& f);
// Elements [from, to) of such a form, set in result; any other value goes to other(i).
template <class T, class Result>
void write_digits(const data_arg& a, const digits_form& form, Result& result, long from, long to,
                  const std::function<void(long)>& other);

void builtin_compose(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    const V& format = in[0];
    if (!(format->type == tc_string || format->is_char_vector() || format->is_cell_of_char_vector()))
        frame::user_error(text_msg::first_argument_text);
    const int kind = format->type;
    format_texts f = read_format(format);
    if (in.size() == 1) {
        matrix<std::string> texts(f.dims);
        for (std::size_t k = 0; k < f.texts.size(); ++k) {
            if (f.conversions == 0)
                final_unescape(texts[static_cast<long>(k)], f.texts[k]);
            else
                texts[static_cast<long>(k)] = f.texts[k];
        }
        write_result(out, kind, std::move(texts));
        return;
    }
    const long m = f.conversions;
    if (m == 0)
        frame::user_error(too_few_conversions);
    f.parse();
    long r_count = f.rows, used = 0;
    const std::size_t n = in.size() - 1;
    auto check_rows = [&](long r) {
        if (r_count == 1)
            r_count = r;
        else if (r != 1 && r != r_count)
            frame::user_error(dims_disagree);
    };
    for (std::size_t a = 1; a < n; ++a) {
        if (!is_data_class(in[a]->type))
            frame::user_error(unsupported_input, type_str(in[a]->type));
        if (internal::is_empty(in[a])) {
            if (!(kind == tc_char || f.texts.size() == 1))
                frame::user_error(dims_disagree);
            write_result(out, kind, matrix<std::string>());
            return;
        }
        long r = 0, c = 0;
        data_shape(in[a], r, c);
        check_rows(r);
        used += c;
        if (used >= m)
            frame::user_error(too_few_conversions);
    }
    const V& last = in[n];
    if (!is_data_class(last->type))
        frame::user_error(unsupported_input, type_str(last->type));
    long last_rows = 0, c = 0;
    data_shape(last, last_rows, c);
    check_rows(last_rows);
    const long d = m - used;
    long b = 0;
    if (f.cols == 1) {
        b = c == 0 ? 0 : (c + d - 1) / d;
    } else {
        if (c > d * f.cols)
            frame::user_error(dims_disagree);
        b = f.cols;
    }
    const bool fill = c <= d;
    if (!fill && !(c > (b - 1) * d))
        frame::user_error(dims_disagree);

    // Element by element, every data argument in turn: the cursor carries
    // each element from one argument to the next.
    std::vector<data_arg> args(n);
    bool any_strings = false;
    const digits_form digits = n == 1 ? digits_form_of(f) : digits_form{};
    bool by_digits = false; // the one data argument is numeric, and the format a plain %d
    for (std::size_t a = 1; a <= n; ++a) {
        data_arg& arg = args[a - 1];
        data_shape(in[a], arg.rows, arg.cols);
        arg.fills = a < n || fill;
        if (in[a]->type == tc_string) {
            any_strings = true;
            arg.data = in[a]->get<matrix<std::string>>().data();
            arg.write = &write_values<std::string>;
            continue;
        }
        frame::dispatch_dense(
            in[a]->type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                if constexpr (!std::is_same_v<T, logical>) { // refused above
                    arg.data = in[a]->get<matrix<T>>().data();
                    arg.write = &write_values<T>;
                    by_digits = digits.on;
                }
            },
            [] {});
    }
    const long total = r_count * b;
    auto compose_element = [&](element_text& e, long i, long r, long k, auto& result) {
        e.start();
        for (const data_arg& arg : args)
            arg.write(arg, e, f, r, k, d);
        if (fill) {
            // The segments no value reached, as they stand.
            const std::vector<format_segment>& segs = f.at(r, k);
            for (std::size_t s = e.cursor; s < segs.size(); ++s)
                e.put_format_text(segs[s].text);
        }
        result.set(i, e.flush());
    };
    auto compose_elements = [&](long from, long to, auto& result) {
        if (from >= to)
            return; // no rows: r_count may be 0
        element_text e;
        if (by_digits) {
            frame::dispatch_dense(
                in[1]->type,
                [&](auto t) {
                    using T = typename decltype(t)::type;
                    if constexpr (!std::is_same_v<T, logical>)
                        write_digits<T>(args[0], digits, result, from, to,
                                        [&](long i) { compose_element(e, i, i % r_count, i / r_count, result); });
                },
                [] {});
            return;
        }
        long r = from % r_count, k = from / r_count;
        for (long i = from; i < to; ++i, ++r) {
            if (r == r_count) {
                r = 0;
                ++k;
            }
            compose_element(e, i, r, k, result);
        }
    };
    // String data may raise an error, which must be the first element's. The
    // char rows of a cell come from the small blocks of the thread that makes
    // them and go back to the lists of the thread that frees them: made by
    // helpers, each call's rows were fresh memory to them (50 MB a call for
    // 1e6 texts), and the team lost to one thread. A string array's texts are
    // made on a team as make_strings says.
    if (any_strings || kind != tc_string) {
        text_values result(kind == tc_string, dim_vec{r_count, b});
        compose_elements(0, total, result);
        frame::write_result(out, 0, result.take());
        return;
    }
    auto strings = make_payload<matrix<std::string>>(dim_vec{r_count, b});
    texts::make_strings(strings->data(), total, texts_per_thread, texts::text_cost::dear, compose_elements);
    frame::write_result(out, 0, zo_obj(tc_string, std::move(strings)));
}

format_texts read_format(const V& format)
{
    format_texts f;
    auto add = [&](const std::string& raw, std::size_t i) {
        long count = 0;
        std::string t = translate_escapes(raw);
        f.segments.push_back(split_format_spec(t, count));
        f.texts.push_back(std::move(t));
        if (i == 0)
            f.conversions = count;
        else if (count != f.conversions)
            frame::user_error(conversion_count_differs, static_cast<int>(i + 1), static_cast<int>(count),
                              static_cast<int>(f.conversions));
    };
    if (format->type == tc_char) {
        add(format->as_string(), 0);
        return f;
    }
    const V strings = format->type == tc_cell ? V(internal::cell_as_string_mat(format)) : format;
    const auto& m = strings->get<matrix<std::string>>();
    f.dims = m.dims();
    f.rows = m.rows();
    f.cols = m.numel() == 0 ? m.cols() : m.numel() / m.rows();
    for (long i = 0; i < m.numel(); ++i)
        add(m[i], static_cast<std::size_t>(i));
    return f;
}

void data_shape(const V& value, long& rows, long& cols)
{
    const dim_vec d = internal::getDimVec(value);
    rows = d[0];
    cols = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        cols *= d[k];
}

void write_result(Outs& out, int kind, matrix<std::string>&& result)
{
    auto strings = std::make_shared<zo_obj>(tc_string, std::make_shared<matrix<std::string>>(std::move(result)));
    if (kind == tc_string)
        frame::write_result(out, 0, std::move(*strings));
    else
        frame::write_result(out, 0, std::move(*internal::string_mat_as_cell(strings)));
}

// ---- one value under one conversion --------------------------------------------------------

// The text a conversion cannot take a value in: "%e" of the value.
void put_fallback(std::string& s, double v)
{
    numfmt::conversion e;
    e.letter = 'e';
    numfmt::put_floating(s, e, v);
}

// A conversion of no flags, width or precision: its text is the value's alone.
bool is_plain(const numfmt::conversion& c)
{
    return !(c.left || c.plus || c.space || c.zero || c.alt) && c.width == 0 && c.precision < 0;
}

// Whether %d writes v as an integer: a whole number in int64's range.
bool is_int64_value(double v) { return std::trunc(v) == v && v >= -9223372036854775808.0 && v < 9223372036854775808.0; }

// What a plain %d or %i writes of such a value: its digits, straight from the integer.
std::string_view plain_digits(double v, char (&digits)[24])
{
    const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v)).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void put_number(std::string& s, const format_segment& seg, const numfmt::conversion& c, double v)
{
    const bool whole = std::trunc(v) == v;
    switch (seg.type) {
    case tc_int64:
        if (is_int64_value(v)) {
            if (is_plain(c)) {
                char digits[24];
                s.append(plain_digits(v, digits));
                return;
            }
            return numfmt::put_signed(s, c, static_cast<long long>(v));
        }
        break;
    case tc_uint64:
        if (whole && v >= 0 && v < 18446744073709551616.0)
            return numfmt::put_unsigned(s, c, static_cast<unsigned long long>(v));
        break;
    case tc_double:
        if (std::isfinite(v))
            return numfmt::put_floating(s, c, v);
        break;
    case tc_char:
        if (whole && v >= -128 && v <= 127)
            return numfmt::put_char(s, c, static_cast<unsigned char>(static_cast<int>(v)));
        break;
    default: // s: a one-character text, read as a C text
        if (whole && v >= -128 && v <= 127) {
            const char b = static_cast<char>(static_cast<int>(v));
            return numfmt::put_text(s, c, &b, b == 0 ? 0 : 1);
        }
        break;
    }
    put_fallback(s, v);
}

void put_string(std::string& s, const format_segment& seg, const numfmt::conversion& c, const std::string& v)
{
    switch (seg.type) {
    case tc_int64:
    case tc_uint64:
    case tc_double: frame::user_error(no_conversion, type_str(tc_string), type_str(seg.type));
    case tc_char:
        if (v.size() != 1)
            frame::user_error(not_one_char);
        return numfmt::put_char(s, c, static_cast<unsigned char>(v[0]));
    default: return numfmt::put_text(s, c, v.c_str(), std::strlen(v.c_str()));
    }
}

// A numeric element as compose reads it: char bytes are signed, complex
// values give their real part, 64-bit integers their nearest double.
template <class T> double value_of(const T& v)
{
    if constexpr (std::is_same_v<T, char>)
        return static_cast<double>(static_cast<signed char>(v));
    else if constexpr (is_complex_v<T>)
        return static_cast<double>(v.real());
    else
        return static_cast<double>(v);
}

digits_form digits_form_of(const format_texts& f)
{
    digits_form form;
    if (f.segments.size() != 1)
        return form;
    const std::vector<format_segment>& segs = f.segments[0];
    std::size_t conversion = segs.size();
    for (std::size_t s = 0; s < segs.size(); ++s) {
        if (segs[s].type == 0) {
            if (segs[s].text.find_first_of("%\\") != std::string::npos)
                return form;
        } else if (conversion < segs.size()) {
            return form;
        } else {
            conversion = s;
        }
    }
    if (conversion == segs.size() || segs[conversion].type != tc_int64 || !is_plain(f.parsed[0][conversion]))
        return form;
    for (std::size_t s = 0; s < conversion; ++s)
        form.before += segs[s].text;
    for (std::size_t s = conversion + 1; s < segs.size(); ++s)
        form.after += segs[s].text;
    form.on = true;
    return form;
}

template <class T, class Result>
void write_digits(const data_arg& a, const digits_form& form, Result& result, long from, long to,
                  const std::function<void(long)>& other)
{
    const T* data = static_cast<const T*>(a.data);
    const bool bare = form.before.empty() && form.after.empty();
    std::string text;
    for (long i = from; i < to; ++i) {
        const double v = value_of(data[i]);
        if (!is_int64_value(v)) {
            other(i);
            continue;
        }
        char digits[24];
        const std::string_view written = plain_digits(v, digits);
        if (bare) {
            result.set(i, written);
            continue;
        }
        text.assign(form.before).append(written).append(form.after);
        result.set(i, text);
    }
}

// The values of one data argument appended to result element (r, k): fill
// mode starts at the data's column 0 and stops at the first conversion left
// without a value; spread mode starts result column k at data column k * d
// and writes an unserved conversion as it stands.
template <class T> void write_values(const data_arg& a, element_text& e, const format_texts& f, long r, long k, long d)
{
    const T* data = static_cast<const T*>(a.data);
    const std::vector<format_segment>& segs = f.at(r, k);
    const std::vector<numfmt::conversion>& convs = f.conversions_at(r, k);
    const long row = r < a.rows ? r : 0;
    long j = a.fills ? 0 : k * d;
    std::size_t& s = e.cursor;
    for (; s < segs.size(); ++s) {
        const format_segment& seg = segs[s];
        if (seg.type == 0) {
            e.put_format_text(seg.text);
        } else if (j < a.cols) {
            const T& v = data[row + j * a.rows];
            if constexpr (std::is_same_v<T, std::string>)
                put_string(e.value_text(), seg, convs[s], v);
            else
                put_number(e.value_text(), seg, convs[s], value_of(v));
            ++j;
        } else if (a.fills) {
            break;
        } else {
            e.put_format_text(seg.text);
        }
    }
}

} // namespace
} // namespace zenvol
