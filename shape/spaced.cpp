// linspace and logspace: rows of evenly spaced points, and of points evenly
// spaced in the exponent. One initializer registers both.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>

#include <unicode/locid.h>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/time_support.hpp"
#include "shape/generators.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

void builtin_linspace(Ins& in, Outs& out);
void builtin_logspace(Ins& in, Outs& out);

namespace {

const frame::help_text help_linspace{"\nlinspace 生成线性间隔向量。\n\n"
                                     "    y = linspace(x1, x2) 返回 x1 与 x2 之间 100 个等间距点组成的行向量。\n"
                                     "    y = linspace(x1, x2, n) 返回 n 个点，间距为 (x2 - x1)/(n - 1)。\n"
                                     "    n 为 1 时返回 x2。\n\n"
                                     "示例：\n    A=linspace(1, 2);\n    B=linspace(4, 0, 8);\n"};
const frame::help_text help_logspace{"\nlogspace 生成对数间隔向量。\n\n"
                                     "    y = logspace(a, b) 返回 10^a 与 10^b 之间 50 个对数间隔点组成的行向量。\n"
                                     "    y = logspace(a, b, n) 返回 n 个点。\n"
                                     "    y = logspace(a, pi) 与 y = logspace(a, pi, n) 返回 10^a 与 pi 之间的点，\n"
                                     "    用于数字信号处理中区间 [10^a, pi] 上对数间隔的频率。\n\n"
                                     "示例：\n    y = logspace(1, 50);\n    y = logspace(1, 50, 5);\n"};

} // namespace

ZV_BUILTIN(linspace);
ZV_HELP(linspace, help_linspace);
ZV_BUILTIN(logspace);
ZV_HELP(logspace, help_logspace);

namespace {

constexpr const char* not_scalar = "输入必须为标量。";
constexpr const char* not_numeric_scalar = "输入必须为数值标量。";
constexpr const char* unsupported_type = "不支持数据类型 '%s'。";
constexpr const char* no_comparison = "没有在 '%s' 和 '%s' 数组之间定义比较。";

// Maps a scalar type to the type of its real part, so the templates below can convert counts and
// constants in the matching precision for real and complex classes alike.
template <class T> struct real_part {
    using type = T;
};
template <class T> struct real_part<std::complex<T>> {
    using type = T;
};

// The first element of a value read as T; classes without a number read as 0.
template <class T> T end_point_as(const zo_obj& v)
{
    using R = typename real_part<T>::type;
    // Converts one stored element to T by way of T's real type. A complex element read into a real
    // T keeps only its real part. Chars go through signed char, so a byte such as 0xE4 reads as
    // -28 whatever the platform's default signedness.
    auto from = [](auto x) -> T {
        using X = decltype(x);
        if constexpr (is_complex_v<X> && is_complex_v<T>) {
            using C = std::conditional_t<is_complex_v<X>, T, X>; // T, named through X so clang waits for X
            return C(static_cast<R>(x.real()), static_cast<R>(x.imag()));
        }
        else if constexpr (is_complex_v<X>)
            return static_cast<T>(x.real());
        else if constexpr (std::is_same_v<X, char>)
            return static_cast<T>(static_cast<R>(static_cast<signed char>(x)));
        else
            return static_cast<T>(static_cast<R>(x));
    };
    // Guards the element reads below, which take index 0 without a check.
    if (v.base()->numel() == 0)
        return T{};
    T result{};
    // The matching branch stores the element and yields true through the comma operator; false
    // means the class is not dense and sends the value on to the sparse dispatch.
    if (frame::dispatch_dense(
            v.type, [&](auto t) { return result = from(v.get<matrix<typename decltype(t)::type>>()[0]), true; },
            [] { return false; }))
        return result;
    frame::dispatch_sparse(
        v.type,
        [&](auto t) {
            using E = typename decltype(t)::type;
            // A sparse scalar equal to zero may hold no entry at all, so pr()[0] can be read only
            // when nnz is positive.
            const auto& s = v.get<sparse_matrix<E>>();
            result = from(s.nnz() > 0 ? s.pr()[0] : E{});
        },
        [] {});
    return result;
}

// Wider than what either builtin computes with: handles and categoricals pass here so that the
// later class check can refuse them by type name instead of with the scalar message.
bool shape_admitted(int c)
{
    return (c >= 1 && c <= 14) || c == tc_string || c == tc_handle || is_sparse_code(c) || c == tc_datetime ||
           c == tc_duration || c == tc_calendar_duration || c == tc_categorical;
}

bool is_row(const zo_obj& v)
{
    const dim_vec& d = v.base()->dims();
    return d.size() == 2 && d[0] == 1 && d[1] >= 1;
}

bool is_text(int c) { return c == tc_char || c == tc_string; }

// n read as a double and truncated; NaN passes, infinities are refused.
double count_argument(const Ins& in, double dflt, const char* unreadable)
{
    if (in.size() < 3)
        return dflt;
    double n = 0;
    try {
        // Truncates toward zero, so 5.9 asks for 5 points and -0.5 for none.
        n = std::trunc(in[2]->as_double());
    } catch (const std::invalid_argument&) {
        frame::user_error(unreadable);
    }
    // Refuses both signs, so negative infinity gives the size error and not the empty row that
    // other negative counts get.
    if (std::isinf(n))
        frame::user_error(generator_msg::too_large);
    return n;
}

// A count at or beyond 2^63 has no 64-bit length.
long checked_count(double n)
{
    // 2^63 is exact as a double, while the largest long is not, hence this bound. The cast is
    // defined only below it, and degenerate_count must already have dealt with NaN and negative
    // counts.
    if (n >= std::ldexp(1.0, 63))
        frame::user_error(generator_msg::too_large);
    return static_cast<long>(n);
}

// Writes the whole result for a negative or NaN count and returns true, in which case the caller
// must stop. These results are double whatever the class of the end points; a count of 0 is left
// to the fill path, which gives an empty row of the result class.
bool degenerate_count(double n, Outs& out)
{
    if (n < 0) {
        frame::write_result(out, 0, zo_obj(tc_double, new matrix<double>(1, 0)));
        return true;
    }
    if (std::isnan(n)) {
        frame::write_result(out, 0, zo_obj(std::numeric_limits<double>::quiet_NaN()));
        return true;
    }
    return false;
}

// Writes all n elements of y, which callers pass uninitialized. The order of the early returns
// matters: one point yields the end value, and n == 0 must leave before the writes to y[0] and y[n
// - 1].
template <class T> void linspace_fill(long n, T start, T end, T* y)
{
    using R = typename real_part<T>::type;
    if (n == 1) {
        y[0] = end;
        return;
    }
    // Besides saving work, this keeps two equal infinities intact, as their difference would make
    // the step NaN.
    if (start == end) {
        std::fill(y, y + n, start);
        return;
    }
    if (n == 0)
        return;
    if (n >= 3) {
        // From 1 to 2 with n = 5 the step is 0.25 and the inner points are 1.25, 1.5 and 1.75.
        // Each point comes from its index, so rounding does not build up along the row.
        const T step = (end - start) / T(static_cast<R>(n - 1));
        generators::fill_from_index(y, n, [=](long j) { return T(static_cast<R>(j)) * step + start; });
    }
    // The end points are stored as given, replacing computed values that may be off by rounding.
    // With n == 2 they are the whole result.
    y[0] = start;
    y[n - 1] = end;
}

// Gives the slot the class named by code and fills it with a 1-by-n row. T must be the element
// type of that code, because the matrix is fetched as matrix<T> right after the reset.
template <class T> void fill_row(zo_obj& r, int code, long n, T start, T end)
{
    r.reset(code, false);
    r.copy_on_write();
    auto& m = r.get<matrix<T>>();
    m = matrix<T>(dim_vec{1, n}, uninitialized);
    linspace_fill<T>(n, start, end, m.data());
}

// A text end point is read under the display format of the duration end point.
double duration_end(const zo_obj& v, const std::string& format)
{
    if (v.type == tc_duration)
        return v.get<duration>().data()[0];
    // A plain number counts days, while durations are held in milliseconds: 0.5 becomes half of
    // ms_per_day.
    if (v.type == tc_double)
        return v.as_double() * frame::ms_per_day;
    std::string text = v.as_string();
    // Empty text stands for a missing time: the NaN then spreads through the step to the inner
    // points.
    if (text.empty())
        return std::nan("");
    myINFMT how = generators::duration_reading(format);
    const double ms = check_input_time_string(text, how);
    if (std::isnan(ms))
        frame::user_error(generator_msg::unreadable_duration, text);
    return ms;
}

// Returns the stored number of a datetime, or has text converted by the datetime builtin under the
// zone and format of the other end point, so that both ends are on one scale.
double datetime_end(const zo_obj& v, const std::string& zone, const std::string& format)
{
    if (v.type == tc_datetime)
        return v.get<datetime>().data()[0];
    std::string text = v.as_string();
    if (text.empty())
        return std::nan("");
    // Looked up on the first text end point and kept for later calls, including a failed lookup,
    // which then throws each time.
    static const builtin_fn datetime_fn = lookup_builtin_function("datetime");
    if (!datetime_fn)
        throw std::runtime_error(sprintf_to_string("内置函数 [%s] 未找到。", "\"datetime\""));
    Ins args{std::make_shared<zo_obj>(text.c_str(), tc_char), std::make_shared<zo_obj>("TimeZone", tc_char),
             std::make_shared<zo_obj>(zone.c_str(), tc_char), std::make_shared<zo_obj>("Format", tc_char),
             std::make_shared<zo_obj>(format.c_str(), tc_char)};
    Outs slot{std::make_shared<zo_obj>()};
    datetime_fn(args, slot);
    return slot[0]->get<datetime>().data()[0];
}

// Asked only about two different classes. A datetime goes with text, a duration with text or a
// double; everything else, double with single included, is refused as not comparable.
bool pair_admitted(int c1, int c2)
{
    const bool t1 = is_text(c1), t2 = is_text(c2);
    return (c1 == tc_datetime && t2) || (c2 == tc_datetime && t1) || (c1 == tc_duration && (c2 == tc_double || t2)) ||
           (c2 == tc_duration && (c1 == tc_double || t1));
}

} // namespace

void builtin_linspace(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    const zo_obj& x1 = *in[0];
    const zo_obj& x2 = *in[1];
    const int c1 = x1.type, c2 = x2.type;
    const bool time = c1 == tc_datetime || c1 == tc_duration || c2 == tc_datetime || c2 == tc_duration;
    // A char time such as '01:30:00' is a 1-by-8 row and would fail the scalar test, so a char end
    // point in a time call relaxes the test to a row for both. A string holds its text in one
    // element and needs no exception.
    const bool rows = time && (c1 == tc_char || c2 == tc_char);
    for (const zo_obj* x : {&x1, &x2})
        if (!shape_admitted(x->type) || !(rows ? is_row(*x) : x->base()->is_scalar()))
            frame::user_error(not_scalar);
    // Read before the class checks, so an unreadable count is reported ahead of an unsupported
    // class.
    const double n = count_argument(in, 100, not_numeric_scalar);
    // Two strings are refused here because neither says which time class to read them as; one
    // string beside another class is left to pair_admitted.
    for (int c : {c1, c2})
        if ((c >= tc_int8 && c <= tc_uint64) || c == tc_handle || c == tc_calendar_duration || c == tc_categorical ||
            (c == tc_string && c1 == c2))
            frame::user_error(unsupported_type, type_str(c));
    if (c1 != c2 && !pair_admitted(c1, c2))
        frame::user_error(no_comparison, type_str(c1), type_str(c2));
    if (degenerate_count(n, out))
        return;
    const long count = checked_count(n);
    zo_obj& r = *out[0];
    // The admitted pairs never mix duration with datetime, so the order of these two branches does
    // not matter.
    if (c1 == tc_duration || c2 == tc_duration) {
        const zo_obj& d = c1 == tc_duration ? x1 : x2;
        const std::string format = d.get<duration>().get_format();
        // Both ends are read before the slot is reset, so text that cannot be parsed raises its
        // error with the slot still untouched.
        const double a = duration_end(x1, format), b = duration_end(x2, format);
        r.reset(tc_duration, false);
        r.copy_on_write();
        auto& p = r.get<duration>();
        p.set_format(format);
        p.data() = matrix<double>(dim_vec{1, count}, uninitialized);
        linspace_fill<double>(count, a, b, p.data().data());
        return;
    }
    if (c1 == tc_datetime || c2 == tc_datetime) {
        if (c1 == c2 &&
            !internal::are_timezones_consistent(x1.get<datetime>().timezone(), x2.get<datetime>().timezone()))
            frame::user_error(generator_msg::zones_mixed);
        // The first datetime supplies zone and format, for the result as well as for reading a
        // text end point.
        const auto& d = (c1 == tc_datetime ? x1 : x2).get<datetime>();
        const std::string format = frame::utf8(d.format());
        icu::UnicodeString id;
        d.timezone().getID(id);
        const std::string zone = d.has_timezone() ? frame::utf8(id) : std::string();
        const double a = datetime_end(x1, zone, format), b = datetime_end(x2, zone, format);
        r.reset(tc_datetime, false);
        r.copy_on_write();
        auto& p = r.get<datetime>();
        p.set_timezone(zone);
        p.set_format(format);
        p.data() = matrix<double>(dim_vec{1, count}, uninitialized);
        linspace_fill<double>(count, a, b, p.data().data());
        return;
    }
    // Both end points have the same class here: each mixed pair that passed involves a time class
    // and has returned above, so testing c1 is enough.
    switch (c1) {
    case tc_single: fill_row<single>(r, c1, count, end_point_as<single>(x1), end_point_as<single>(x2)); return;
    case tc_complex_double:
        fill_row<complex_double>(r, c1, count, end_point_as<complex_double>(x1), end_point_as<complex_double>(x2));
        return;
    case tc_complex_single:
        fill_row<complex_single>(r, c1, count, end_point_as<complex_single>(x1), end_point_as<complex_single>(x2));
        return;
    default:
        // double, and two end points of one class among char, logical and
        // sparse: a filled double row of the numbers they read as.
        fill_row<double>(r, tc_double, count, end_point_as<double>(x1), end_point_as<double>(x2));
    }
}

namespace {

// Ten to the power x. The complex form is exp(x * ln 10), worked out in double and narrowed at the
// end, for single precision too.
template <class T> T ten_to(T x)
{
    if constexpr (is_complex_v<T>) {
        using R = typename T::value_type;
        const std::complex<double> z(x.real(), x.imag());
        const std::complex<double> p = std::exp(z * std::complex<double>(std::log(std::hypot(10.0, 0.0)), 0));
        return T(static_cast<R>(p.real()), static_cast<R>(p.imag()));
    } else {
        return static_cast<T>(generators::power_of_ten(static_cast<double>(x)));
    }
}

// y[j] = ten_to(j * step + a) for the real classes: the exponents a piece at
// a time, in T's arithmetic as ten_to's callers form them, then their powers
// in the vector form of the double rule.
template <class T> void fill_real_powers(T* y, long n, T step, T a)
{
    // Every exponent is formed from its own index and not from a running sum, so it does not
    // depend on where a range starts. The ranges write separate parts of y and have their own
    // buffers.
    frame::split_among_team(n, [&](long from, long to) {
        // Keeps each stack buffer at 4096 bytes, however long the row is.
        constexpr long piece = 512;
        double x[piece], p[piece];
        for (long s = from; s < to; s += piece) {
            const long m = std::min(piece, to - s);
            // Doubles go straight from x into y. Single needs the second buffer, since the powers
            // come back as doubles and have to be narrowed.
            if constexpr (std::is_same_v<T, double>) {
                // s + k counted in doubles, exactly, so the loop vectorises.
                const double first = static_cast<double>(s);
                for (int k = 0; k < static_cast<int>(m); ++k)
                    x[k] = (first + k) * step + a;
                generators::powers_of_ten(x, y + s, m);
            } else {
                for (long k = 0; k < m; ++k)
                    x[k] = static_cast<double>(T(static_cast<T>(s + k)) * step + a);
                generators::powers_of_ten(x, p, m);
                for (long k = 0; k < m; ++k)
                    y[s + k] = static_cast<T>(p[k]);
            }
        }
    });
}

// Tells whether b is pi in its own precision. Floating-point values between 2 and 4 lie two
// epsilons apart, so only pi rounded to R passes; 3.1416 does not.
template <class T> bool near_pi(T b)
{
    using R = typename real_part<T>::type;
    const R pi = static_cast<R>(3.141592653589793);
    const R eps = std::numeric_limits<R>::epsilon();
    if constexpr (is_complex_v<T>)
        return b.imag() == 0 && std::fabs(b.real() - pi) < eps;
    else
        return std::fabs(b - pi) < eps;
}

// Complex values use ln|b| / ln 10 and the angle over ln 10. The one caller passes a b that met
// near_pi, so the argument is positive and the result is about 0.4971.
template <class T> T log10_of(T b)
{
    using R = typename real_part<T>::type;
    if constexpr (is_complex_v<T>) {
        const R ln10 = static_cast<R>(2.302585092994046);
        return T(std::log(std::hypot(b.real(), b.imag())) / ln10, std::atan2(b.imag(), b.real()) / ln10);
    } else {
        return std::log10(b);
    }
}

// Fills y with powers of ten whose exponents run evenly from a to b: 1 to 3 with n = 3 gives 10,
// 100, 1000. The early returns follow linspace_fill, and again every element is written.
template <class T> void logspace_fill(long n, T* y, T a, T b)
{
    using R = typename real_part<T>::type;
    // Must come first, so that every branch below sees an exponent: with b = pi and n = 1 the
    // result is about 3.1416 and not 10^pi.
    if (near_pi(b))
        b = log10_of(b);
    if (n == 1) {
        y[0] = ten_to(b);
        return;
    }
    if (a == b) {
        std::fill(y, y + n, ten_to(a));
        return;
    }
    if (n == 0)
        return;
    if (n >= 3) {
        const T step = (b - a) / T(static_cast<R>(n - 1));
        if constexpr (is_complex_v<T>)
            generators::fill_from_index(y, n, [=](long j) { return ten_to(T(static_cast<R>(j)) * step + a); });
        else
            fill_real_powers(y, n, step, a);
    }
    // Computed from a and b themselves, so rounding in the step cannot shift the ends.
    y[0] = ten_to(a);
    y[n - 1] = ten_to(b);
}

// Dense class with the same element type as a sparse one; other codes come back unchanged.
int fold_sparse(int c)
{
    switch (c) {
    case tc_sparse_double: return tc_double;
    case tc_sparse_single: return tc_single;
    case tc_sparse_complex_double: return tc_complex_double;
    case tc_sparse_complex_single: return tc_complex_single;
    case tc_sparse_logical: return tc_logical;
    default: return c;
    }
}

// Picks the result class. Char and logical defer to the other class, or give double between
// themselves; otherwise the higher rank wins, so double with single gives single.
int logspace_class(int c1, int c2)
{
    c1 = fold_sparse(c1);
    c2 = fold_sparse(c2);
    auto number_like = [](int c) { return c == tc_char || c == tc_logical; };
    if (number_like(c1) && number_like(c2))
        return tc_double;
    if (number_like(c1))
        return c2;
    if (number_like(c2))
        return c1;
    // Ranking alone would pick complex double here, but single precision has to win while the
    // result stays complex.
    if ((c1 == tc_single && c2 == tc_complex_double) || (c2 == tc_single && c1 == tc_complex_double))
        return tc_complex_single;
    auto rank = [](int c) { return c == tc_double ? 0 : c == tc_single ? 1 : c == tc_complex_double ? 2 : 3; };
    return rank(c1) >= rank(c2) ? c1 : c2;
}

} // namespace

void builtin_logspace(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    for (const V& x : {in[0], in[1]})
        if (!shape_admitted(x->type) || !x->base()->is_scalar())
            frame::user_error(not_scalar);
    // Sparse classes are tested as their dense counterparts, while the error names the class as it
    // was passed.
    for (const V& x : {in[0], in[1]}) {
        const int c = fold_sparse(x->type);
        if (!(c >= tc_double && c <= tc_logical))
            frame::user_error(unsupported_type, type_str(x->type));
    }
    const double n = count_argument(in, 50, not_scalar);
    if (degenerate_count(n, out))
        return;
    const long count = checked_count(n);
    const int result = logspace_class(in[0]->type, in[1]->type);
    zo_obj& r = *out[0];
    r.reset(result, false);
    r.copy_on_write();
    frame::dispatch_dense(
        result,
        [&](auto t) {
            using T = typename decltype(t)::type;
            // The dispatch compiles this body for other element types too. The condition keeps
            // logspace_fill out of those, such as char and logical, which logspace_class never
            // returns.
            if constexpr (std::is_floating_point_v<T> || is_complex_v<T>) {
                auto& m = r.get<matrix<T>>();
                m = matrix<T>(dim_vec{1, count}, uninitialized);
                logspace_fill<T>(count, m.data(), end_point_as<T>(*in[0]), end_point_as<T>(*in[1]));
            }
        },
        [] {});
}

} // namespace zenvol
