/*
 * Marks missing elements, either the standard ones of each class or those equal to given
 * indicators. builtin_ismissing takes off a trailing OutputFormat pair, ismissing_prepare_output
 * sets up output 0, and ismissing_core picks standard_test or indicator_test by the number of
 * arguments left. That order matters: the time, categorical and text branches write straight into
 * the logical array already in output 0 and rely on it being all false. Sparse data, and char data
 * inside a table, replace in[0] by a converted value on the way to the comparison when indicators
 * are given.
 */
#include <tuple>
#include <unordered_set>

#include <unicode/timezone.h>

#include "zenvol/helpers.hpp"
#include "convert/convert.hpp"
#include "frame/byte_classes.hpp"
#include "frame/element_tests.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "queries/messages.hpp"
#include "queries/ismissing.hpp"
#include "queries/ismissing_keys.hpp"
#include "queries/queries.hpp"

namespace zenvol {
namespace {

const frame::registration ismissing_registration{"ismissing", &builtin_ismissing, R"(
ismissing 查找缺失值。
    第一个参数可以是数值、逻辑、字符串、字符数组或字符向量元胞数组，也可以是
    表或时间表。标准缺失值为：
        double、single            NaN
        string                    空文本 ""
        字符向量元胞数组          包含一个空字符向量 {''} 的元素
        datetime                  NaT
        duration、calendarDuration NaN
        categorical               <undefined>
    IA = ismissing(A) 返回与 A 大小相同的逻辑数组，A 中为标准缺失值的元素处为
        1 (true)。
    IA = ismissing(A, INDICATORS) 将 INDICATORS 中的值（一个或多个）视为缺失值，
        取代标准缺失值。指示符的类须与数据相符：
            数值或逻辑数据        数值或逻辑指示符
            字符数组              字符行向量
            字符串数组            字符串、字符行向量或字符行向量元胞数组
            字符向量元胞数组      字符行向量或字符行向量元胞数组
        整数不能为 NaN；对于整数数据，请指定一个数据中不会出现的特殊整数值作为指示符。
    IA = ismissing(___, 'OutputFormat', format) 用于表和时间表输入：format 为
        'logical'（默认，返回逻辑数组）或 'tabular'（表输入返回表，时间表输入
        返回时间表）。
    示例：
        A = [NaN 1 2 NaN NaN 3];
        IA = ismissing(A)      % 返回 [1 0 0 1 1 0]
)"};

const char* const indicator_not_supported = "当第一个参数为 %s 类型时，不支持指示符。";

void standard_test(Ins& in, Outs& out, bool tabular, bool in_table);
void indicator_test(Ins& in, Outs& out, bool tabular, bool in_table);
void ismissing_text_standard(Ins& in, Outs& out);
void ismissing_text_indicator(Ins& in, Outs& out, bool as_text_flag);
void ismissing_sparse_indicator(Ins& in, Outs& out, bool tabular);
void char_rows_as_texts(Ins& in);
void compare_datetime(const zo_obj& a, const zo_obj& indicator, matrix<logical>& r);
template <class P> void compare_times(const P& a, const P& indicator, matrix<logical>& r);
void compare_categorical(const zo_obj& a, const V& indicator, matrix<logical>& r);
W full_value(const V& sparse);

} // namespace

// count is the number of arguments left once the OutputFormat pair is taken off. For ismissing(T,
// x, 'OutputFormat', 'tabular') n is 4, parsing starts at index 2 and count becomes 2, so the
// indicator test runs; without x, n is 3 and count is 1.
void builtin_ismissing(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 0, 1);
    const long n = static_cast<long>(in.size());
    long count = n;
    bool tabular = false;
    const int t = in[0]->type;
    // Raised before any output is prepared; indicator_test repeats the check for callers that
    // enter through ismissing_core.
    if (n == 2 && (t == tc_function_handle || t == tc_struct || t == tc_timerange))
        frame::user_error(indicator_not_supported, type_str(t));
    if (n >= 3) {
        if (t != tc_table && t != tc_timetable)
            frame::user_error("只有表输入和时间表输入支持 'OutputFormat' 参数。");
        internal::NameValueParser parser;
        parser.add_string_opt_option("OutputFormat", {"logical", "tabular"});
        parser.parse(in, static_cast<int>(n - 2));
        tabular = parser.get_index("OutputFormat") == 1;
        count = n - 2;
    }
    ismissing_prepare_output(in[0], out, tabular);
    ismissing_core(in, out, tabular, count, false);
}

// Sets up what the tests write into: a table or timetable of the same size and names for tabular
// output, otherwise an all-false logical array with the input's dimensions. It must run before
// ismissing_core, whose dense branches fetch that array from output 0.
void ismissing_prepare_output(const V& a, Outs& out, bool tabular)
{
    if (tabular && a->type == tc_table) {
        const table& src = a->get<table>();
        auto* t = new table(src.height(), src.width(), false);
        W result = std::make_shared<zo_obj>(tc_table, t);
        t->row_names() = src.row_names();
        t->col_names(src.col_names());
        t->dim_names(src.dim_names());
        out[0] = result;
        return;
    }
    if (tabular && a->type == tc_timetable) {
        const timetable& src = a->get<timetable>();
        auto* t = new timetable(src.height(), src.width(), false);
        W result = std::make_shared<zo_obj>(tc_timetable, t);
        if (src.is_row_names_datetime())
            t->set_row_names_by_datetime(src.row_names());
        else
            t->set_row_names_by_duration(src.row_names());
        t->col_names(src.col_names());
        t->dim_names(src.dim_names());
        t->set_format(src.format());
        if (src.is_row_names_datetime() && src.has_timezone()) {
            icu::UnicodeString id;
            std::string zone;
            src.timezone().getID(id).toUTF8String(zone);
            t->set_timezone(zone);
        }
        out[0] = result;
        return;
    }
    // Output 0 is left alone here, since the standard test writes the whole result itself for
    // sparse classes.
    if (is_sparse_code(a->type))
        return;
    // Values without a shape of their own (plug-in values, placeholders) get their payload's.
    frame::fresh_logical(*out[0], a->payload ? a->base()->dims() : dim_vec{0, 0});
}

// count covers the data and the optional indicator, without option pairs: 1 or less means the
// standard rules, more means that in[1] holds the indicators.
void ismissing_core(Ins& in, Outs& out, bool tabular, long count, bool in_table)
{
    if (count <= 1)
        standard_test(in, out, tabular, in_table);
    else
        indicator_test(in, out, tabular, in_table);
}

namespace {

// Branches either hand the work to another function, write a new result, or set elements of the
// prepared array. The loops are bounded by both the data and the result, so neither is overrun if
// their sizes differ.
void standard_test(Ins& in, Outs& out, bool tabular, bool in_table)
{
    const zo_obj& a = *in[0];
    switch (a.type) {
    case tc_double:
    case tc_single:
    case tc_complex_double:
    case tc_complex_single:
    case tc_sparse_double:
    case tc_sparse_single:
    case tc_sparse_complex_double:
    case tc_sparse_complex_single: builtin_isnan(in, out); return;
    // A logical cannot be NaN, so the result is a sparse matrix of the same size with nothing
    // stored.
    case tc_sparse_logical: {
        const dim_vec& d = a.base()->dims();
        frame::write_result(out, 0, zo_obj(tc_sparse_logical, new sparse_matrix<logical>(d[0], d[1], 0)));
        return;
    }
    case tc_string:
    case tc_cell: ismissing_text_standard(in, out); return;
    case tc_datetime:
    case tc_duration: {
        const matrix<double>& ms = a.type == tc_datetime ? a.get<datetime>().data() : a.get<duration>().data();
        matrix<logical>& r = out[0]->get<matrix<logical>>();
        // NaN is the one value unequal to itself, so milliseconds [5 NaN] give [0 1]; NaT is
        // recognised the same way.
        for (long i = 0; i < ms.numel() && i < r.numel(); ++i)
            r[i] = ms[i] != ms[i];
        return;
    }
    case tc_calendar_duration: {
        const auto& e = a.get<calendar_duration>().data();
        matrix<logical>& r = out[0]->get<matrix<logical>>();
        for (long i = 0; i < e.numel() && i < r.numel(); ++i)
            r[i] = calendar_duration::is_nan(e[i]);
        return;
    }
    case tc_categorical: {
        const matrix<int64>& codes = a.get<categorical>().codes();
        matrix<logical>& r = out[0]->get<matrix<logical>>();
        // Code 0 is the undefined element; codes [2 0 1] give [0 1 0].
        for (long i = 0; i < codes.numel() && i < r.numel(); ++i)
            r[i] = codes[i] == 0;
        return;
    }
    case tc_timerange: frame::write_result(out, 0, zo_obj(false)); return;
    case tc_table:
    case tc_timetable: ismissing_tabular_standard(in, out, tabular, in_table); return;
    default: return; // the prepared all-false array stands
    }
}

// Checks that the class of the indicator fits the data, then hands over to the comparison for that
// class. The integer and floating groups are taken before the switch, so its cases deal with what
// is left.
void indicator_test(Ins& in, Outs& out, bool tabular, bool in_table)
{
    const int t = in[0]->type;
    const int it = in[1]->type;
    if (frame::is_integer_class(t)) {
        // An int8 array takes int8 or double indicators; an int16 indicator is refused rather than
        // converted.
        if (it != t && it != tc_double)
            frame::user_error("第二个参数必须为 %s 或双精度值。", type_str(t));
        ismissing_indicator_dispatch(in[0], in[1], out);
        return;
    }
    if (frame::is_float_class(t)) {
        if (!frame::is_float_class(it) && it != tc_logical)
            frame::user_error(queries::msg::numeric_or_logical_indicator);
        ismissing_indicator_dispatch(in[0], in[1], out);
        return;
    }
    switch (t) {
    case tc_logical:
        if (it == tc_single || it == tc_complex_double || it == tc_complex_single)
            frame::user_error("第二个参数必须为 logical 或双精度值。");
        if (it != tc_double && it != tc_logical)
            frame::user_error(queries::msg::numeric_or_logical_indicator);
        ismissing_indicator_dispatch(in[0], in[1], out);
        return;
    case tc_char: {
        const zo_obj& ind = *in[1];
        if (ind.type != tc_char || ind.base()->ndims() > 2 || (!ind.base()->is_empty() && ind.base()->rows() != 1))
            frame::user_error("第二个参数必须为字符行向量。");
        // Outside a table the char values go through the same dispatch as numbers; as a table
        // variable each row becomes one text instead.
        if (!in_table) {
            ismissing_indicator_dispatch(in[0], in[1], out);
            return;
        }
        char_rows_as_texts(in);
        ismissing_text_indicator(in, out, false);
        return;
    }
    case tc_sparse_double:
    case tc_sparse_single:
    case tc_sparse_complex_double:
    case tc_sparse_complex_single:
    case tc_sparse_logical: ismissing_sparse_indicator(in, out, tabular); return;
    case tc_string: ismissing_text_indicator(in, out, !in_table); return;
    case tc_cell:
        if (!in[0]->is_cell_of_char_vector())
            frame::user_error("当输入为 cell 时，不支持指定指示符。");
        if (it == tc_string)
            frame::user_error("第二个参数必须为字符行向量或字符行向量元胞数组。");
        ismissing_text_indicator(in, out, !in_table);
        return;
    case tc_datetime:
    case tc_duration:
    case tc_calendar_duration: {
        if (it != t)
            frame::user_error("第二个参数必须为 %s 类型。", type_str(t));
        matrix<logical>& r = out[0]->get<matrix<logical>>();
        if (t == tc_datetime)
            compare_datetime(*in[0], *in[1], r);
        else if (t == tc_duration)
            compare_times(in[0]->get<duration>(), in[1]->get<duration>(), r);
        else
            compare_times(in[0]->get<calendar_duration>(), in[1]->get<calendar_duration>(), r);
        return;
    }
    case tc_categorical:
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            frame::user_error("第二个参数必须为字符串、字符串数组、字符行向量或字符行向量元胞数组。");
        compare_categorical(*in[0], in[1], out[0]->get<matrix<logical>>());
        return;
    case tc_function_handle:
    case tc_struct:
    // Relies on user_error not returning, since the table cases follow without a break.
    case tc_timerange: frame::user_error(indicator_not_supported, type_str(t));
    case tc_table:
    case tc_timetable: ismissing_tabular_indicator(in, out, tabular, in_table); return;
    default: return; // not tested: all false
    }
}

// Marks the elements whose text is empty, when every element is text.
void ismissing_text_standard(Ins& in, Outs& out)
{
    std::vector<std::string> texts;
    try {
        internal::as_string_vector(texts, in[0], true);
    } catch (const std::invalid_argument&) {
        // No error here: the prepared all-false array is the answer for a cell that holds anything
        // but text.
        return;
    }
    matrix<logical>& r = out[0]->get<matrix<logical>>();
    for (std::size_t i = 0; i < texts.size() && static_cast<long>(i) < r.numel(); ++i)
        r[static_cast<long>(i)] = texts[i].empty();
}

// Whole texts compared exactly with the indicator texts.
void ismissing_text_indicator(Ins& in, Outs& out, bool as_text_flag)
{
    std::vector<std::string> texts;
    try {
        internal::as_string_vector(texts, in[0], as_text_flag);
    } catch (const std::invalid_argument&) {
        frame::user_error("第一个参数必须为数值、逻辑、字符串、字符数组、字符向量元胞数组。");
    }
    // Declared outside the try because the handler reads it: entries already converted mean that
    // the list contained a wrong item, whereas an empty vector means that no text was found at
    // all.
    std::vector<std::string> wanted;
    try {
        internal::as_string_vector(wanted, in[1], as_text_flag);
    } catch (const std::invalid_argument&) {
        // A value that is no text at all stands for the one empty text.
        if (!wanted.empty())
            frame::user_error("指示符必须为字符串、字符行向量、字符行向量元胞数组。");
        wanted.assign(1, std::string());
    }
    // Duplicate indicators collapse in the set, and an empty set marks nothing. Data {'a' 'b' ''}
    // with indicators {'a' ''} give [1 0 1].
    const std::unordered_set<std::string> missing(wanted.begin(), wanted.end());
    matrix<logical>& r = out[0]->get<matrix<logical>>();
    for (std::size_t i = 0; i < texts.size() && static_cast<long>(i) < r.numel(); ++i)
        r[static_cast<long>(i)] = missing.count(texts[i]) != 0;
}

// A char variable of a table is read as one text per row without its trailing white space.
void char_rows_as_texts(Ins& in)
{
    // The rows 'ab ' and '   ' become "ab" and "", so they are matched by content and not by their
    // padded width. Only the data are trimmed here; the indicator is passed on as it is.
    std::vector<std::string> rows = internal::as_string_vector(in[0], false);
    auto* column = new matrix<std::string>(static_cast<long>(rows.size()), 1);
    W texts = std::make_shared<zo_obj>(tc_string, column);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string& s = rows[i];
        std::size_t end = s.size();
        while (end > 0 && frame::is_c_space(static_cast<unsigned char>(s[end - 1])))
            --end;
        s.resize(end);
        (*column)[static_cast<long>(i)] = std::move(s);
    }
    // Replaces the argument slot itself, so in[0] is a string column for whatever reads it
    // afterwards.
    in[0] = texts;
}

// Sparse data (and a sparse indicator) are made full; the dense rules then apply.
void ismissing_sparse_indicator(Ins& in, Outs& out, bool tabular)
{
    const int it = in[1]->type;
    if (!(is_float_code(it) || it == tc_logical || is_sparse_code(it)))
        frame::user_error("不支持 %s 类型的指示符。", type_str(it));
    // Converting first also ends the recursion: on re-entry in[0] is dense, so indicator_test
    // takes another branch and applies its own class checks to the indicator. Sparse double data
    // with a sparse logical indicator are thus tested as double against logical.
    in[0] = full_value(in[0]);
    if (is_sparse_code(it))
        in[1] = full_value(in[1]);
    ismissing_core(in, out, tabular, 2, false);
}

void compare_datetime(const zo_obj& a, const zo_obj& indicator, matrix<logical>& r)
{
    icu::UnicodeString za, zi;
    a.get<datetime>().timezone().getID(za);
    indicator.get<datetime>().timezone().getID(zi);
    const icu::UnicodeString unknown("Etc/Unknown");
    // Etc/Unknown is the ICU identifier of an unknown zone and here marks a datetime without one.
    // Two different known zones pass, and so do two arrays without a zone; a mix of the two kinds
    // is an error.
    if (za != zi && (za == unknown || zi == unknown))
        frame::user_error("无法将具有时区的日期时间数组与没有时区的日期时间数组进行比较。");
    compare_times(a.get<datetime>(), indicator.get<datetime>(), r);
}

// Time elements as keys: equal keys exactly when the elements are equal
// (missing elements are told apart first).
struct time_key {
    // NaN is unequal to itself, so a missing time cannot be found by comparing keys and needs this
    // separate test.
    static bool is_nan(double ms) { return ms != ms; }
    static double of(double ms) { return ms; }
    static bool is_nan(const zo_calendar_duration_elem& e) { return calendar_duration::is_nan(e); }
    // Equality covers each listed field, the two reserved ones included: one month (months 1, days
    // 0) and thirty days (months 0, days 30) have different keys.
    static auto of(const zo_calendar_duration_elem& e)
    {
        return std::make_tuple(e.years, e.quarters, e.months, e.days, e.hours, e.minutes, e.reserved[0], e.reserved[1],
                               e.seconds);
    }
};

template <class P> void compare_times(const P& a, const P& indicator, matrix<logical>& r)
{
    const auto& wanted = indicator.data();
    const auto& data = a.data();
    if (wanted.numel() == 0)
        return;
    using E = std::decay_t<decltype(wanted[0])>;
    using K = decltype(time_key::of(wanted[0]));
    using namespace ismissing_keys;
    // The number of data keys is capped by the size of r, so no key lies beyond the result it
    // would mark.
    mark_members(keys_of<K, E, time_key>(data.data(), std::min(data.numel(), r.numel())),
                 keys_of<K, E, time_key>(wanted.data(), wanted.numel()), r.data());
}

void compare_categorical(const zo_obj& a, const V& indicator, matrix<logical>& r)
{
    const std::vector<std::string> texts = internal::as_string_vector(indicator, true);
    const std::unordered_set<std::string> wanted(texts.begin(), texts.end());
    const categorical& c = a.get<categorical>();
    const auto& names = c.category_names();
    const matrix<int64>& codes = c.codes();
    static const std::string undefined;
    for (long i = 0; i < codes.numel() && i < r.numel(); ++i) {
        const int64 k = codes[i];
        // The code is used directly as an index into the names; with 3 names, code 5 or -1 falls
        // back to the empty text, which matches only when the indicators include an empty text.
        // The fallback is a static string, so the reference stays valid and no copy is made per
        // element.
        const std::string& name = k >= 0 && static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : undefined;
        r[i] = wanted.count(name) != 0;
    }
}

// The dense copy of a sparse value, made by full.
W full_value(const V& sparse)
{
    // Calls the builtin with argument lists of its own, one input and one fresh output slot, so
    // the lists of the running call are not disturbed.
    Ins fin{sparse};
    Outs fout{std::make_shared<zo_obj>()};
    builtin_full(fin, fout);
    return fout[0];
}

} // namespace
} // namespace zenvol
