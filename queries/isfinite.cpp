/*
 * Tests values for NaN and Inf, either element by element or reduced to one answer. Both builtins
 * first settle the classes that cannot hold such values, without reading elements. The others go
 * through three helpers, each of which recognises a family of classes, passes its elements to a
 * callback and returns false for a foreign class. The helpers are chained with ||, so a callback
 * has to return true to say that the input was served; if none serves it, an unsupported-input
 * error is raised.
 */
#include <algorithm>

#include "zenvol/helpers.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/element_tests.hpp"
#include "frame/frame.hpp"
#include "frame/messages.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isfinite, R"(
isfinite 判断输入数组元素的有限性。
    TF = isfinite(X) 返回与 X 大小相同的逻辑数组，X 中有限的元素处为 1 (true)，
        NaN、Inf 与 -Inf 处为 0 (false)。
    示例：
        isfinite([pi NaN Inf -Inf])    % 返回 [1 0 0 0]
)");
ZV_REGISTER(allfinite, R"(
allfinite 检查数组是否全为有限值。
    TF = allfinite(X) 当 X 的所有元素都是有限值时返回 1 (true)，否则返回 0 (false)。
    示例：
        allfinite([pi NaN Inf -Inf])   % 返回 0
    整数数组不能包含 NaN 或 Inf，因此总是返回 1 (true)。
)");

struct finite_test {
    template <class T> bool operator()(const T& v) const { return rules::is_finite(v); }
    // Judges a calendar duration by its seconds field alone; the other fields are not looked at.
    bool operator()(const zo_calendar_duration_elem& e) const { return rules::is_finite(e.seconds); }
};

// Classes that cannot hold NaN or Inf.
bool always_finite(int t) { return is_integer_code(t) || t == tc_char || t == tc_logical || t == tc_sparse_logical; }

template <class Fn> bool with_time_elements(const zo_obj& a, Fn&& fn);
template <class Fn> bool with_sparse(const zo_obj& a, Fn&& fn);
template <class Fn> bool with_dense_floating(const zo_obj& a, Fn&& fn);

void builtin_isfinite(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& a = *in[0];
    if (always_finite(a.type)) {
        const dim_vec d = internal::getDimVec(in[0]);
        frame::write_result(out, 0, zo_obj(tc_logical, new matrix<logical>(d, true)));
        return;
    }
    const finite_test test;
    // Creates the result only once a helper has recognised the class, so an unsupported input
    // reaches the error with output 0 untouched.
    auto elementwise = [&](const auto* src, long n) {
        matrix<logical>& r = frame::fresh_logical(*out[0], a.base()->dims());
        frame::mark_elements(src, r.data(), n, test);
        return true;
    };
    if (with_dense_floating(a, elementwise) || with_time_elements(a, elementwise))
        return;
    bool sparse = with_sparse(a, [&](const auto& s) {
        matrix<logical>& r = frame::fresh_logical(*out[0], s.dims());
        // Positions without a stored element are zero and so finite; starting from true leaves
        // just the stored ones to test.
        std::fill(r.begin(), r.end(), true);
        const long rows = s.rows();
        // Column c owns the stored entries jc[c] to jc[c + 1] - 1, and the result is column-major:
        // with 3 rows, row 1 of column 2 (from zero) is element 1 + 3 * 2 = 7.
        for (long c = 0; c < s.cols(); ++c)
            for (long j = s.jc()[c]; j < s.jc()[c + 1]; ++j)
                r[s.ir()[j] + rows * c] = test(s.pr()[j]);
        return true;
    });
    if (!sparse)
        frame::user_error(frame::msg::unsupported_input);
}

void builtin_allfinite(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& a = *in[0];
    if (always_finite(a.type)) {
        frame::write_result(out, 0, zo_obj(true));
        return;
    }
    const finite_test test;
    // Stays true when there is no element to scan, so an empty array counts as all finite.
    bool answer = true;
    // Stops at the first element that is not finite.
    auto scan = [&](const auto* src, long n) {
        for (long i = 0; i < n && answer; ++i)
            answer = test(src[i]);
        return true;
    };
    // The helpers report whether the class was handled, not whether the values are finite; that
    // verdict is in answer. For sparse input the stored values suffice, since the rest are zero.
    bool served = with_dense_floating(a, scan) || with_time_elements(a, scan) ||
                  with_sparse(a, [&](const auto& s) { return scan(s.pr(), s.nnz()); });
    if (!served)
        frame::user_error(frame::msg::unsupported_input);
    frame::write_result(out, 0, zo_obj(answer));
}

// fn(elements, count) for the dense floating classes; false for any other class.
template <class Fn> bool with_dense_floating(const zo_obj& a, Fn&& fn)
{
    if (!is_float_code(a.type))
        return false;
    return frame::dispatch_dense(
        a.type,
        [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (std::is_floating_point_v<T> || is_complex_v<T>) {
                const auto& m = a.get<matrix<T>>();
                return fn(m.data(), m.numel());
            }
            return false;
        },
        [] { return false; });
}

// fn(elements, count) over the time classes' elements; false for any other class.
template <class Fn> bool with_time_elements(const zo_obj& a, Fn&& fn)
{
    switch (a.type) {
    case tc_datetime: return fn(a.get<datetime>().data().data(), a.get<datetime>().data().numel());
    case tc_duration: return fn(a.get<duration>().data().data(), a.get<duration>().data().numel());
    case tc_calendar_duration:
        return fn(a.get<calendar_duration>().data().data(), a.get<calendar_duration>().data().numel());
    default: return false;
    }
}

// fn(payload) for the four numeric sparse classes; false for any other class.
template <class Fn> bool with_sparse(const zo_obj& a, Fn&& fn)
{
    // The range test relies on the four codes being consecutive and on sparse logical lying
    // outside them.
    if (a.type < tc_sparse_double || a.type > tc_sparse_complex_single)
        return false;
    return frame::dispatch_sparse(
        a.type, [&](auto tag) { return fn(a.get<sparse_matrix<typename decltype(tag)::type>>()); },
        [] { return false; });
}

} // namespace
} // namespace zenvol
