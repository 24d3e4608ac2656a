/*
 * Computes element-wise NaN and Inf masks through one dispatcher shared by two small test types.
 * Both builtins check the argument counts, then let answer_unread_classes settle the classes that
 * can hold neither value. What is left goes to nan_inf_dispatch, which picks a logical or sparse
 * logical result from the type code. Dense and time payloads are marked into a fresh matrix, while
 * sparse operands go through sparse_kernel and fill the output slot directly.
 */
#include <algorithm>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/element_tests.hpp"
#include "frame/frame.hpp"
#include "queries/queries.hpp"

namespace zenvol {
namespace {

const frame::registration isnan_registration{"isnan", &builtin_isnan, R"(
isnan 确定哪些数组元素为NaN。
    TF = isnan(A) 返回与 A 大小相同的逻辑数组，A 中为 NaN 的元素处为 1 (true)，
        其余为 0 (false)。对于复数 A，实部或虚部为 NaN 的元素处为 1 (true)。
)"};
ZV_REGISTER(isinf, R"(
isinf 确定哪些数组元素为无限值（inf 或 -inf）。
    TF = isinf(A) 返回与 A 大小相同的逻辑数组，A 中为 Inf 或 -Inf 的元素处为 1 (true)，
        其余为 0 (false)。对于复数 A，实部或虚部为无限值的元素处为 1 (true)。
)");

// Calendar duration elements match the non-template overload exactly, so it wins over the template
// and sends them to that class's own test.
struct nan_test {
    static constexpr const char* name = "isnan";
    static constexpr bool takes_datetime = false;
    template <class T> bool operator()(const T& v) const { return rules::is_nan(v); }
    bool operator()(const zo_calendar_duration_elem& e) const { return calendar_duration::is_nan(e); }
};

struct inf_test {
    static constexpr const char* name = "isinf";
    static constexpr bool takes_datetime = true;
    template <class T> bool operator()(const T& v) const { return rules::is_inf(v); }
    bool operator()(const zo_calendar_duration_elem& e) const { return calendar_duration::is_inf(e); }
};

bool answer_unread_classes(const Ins& in, Outs& out);
template <class Test> void nan_inf_dispatch(Ins& in, Outs& out);

} // namespace

void builtin_isnan(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    if (!answer_unread_classes(in, out))
        nan_inf_dispatch<nan_test>(in, out);
}

namespace {

void builtin_isinf(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    if (!answer_unread_classes(in, out))
        nan_inf_dispatch<inf_test>(in, out);
}

// Classes that hold neither NaN nor Inf are answered without reading an element.
bool answer_unread_classes(const Ins& in, Outs& out)
{
    const zo_obj& a = *in[0];
    if (is_integer_code(a.type) || a.type == tc_char || a.type == tc_logical) {
        // No element is set after construction, so this answer relies on the constructor filling
        // the matrix with false.
        frame::write_result(out, 0, zo_obj(tc_logical, new matrix<logical>(a.base()->dims())));
        return true;
    }
    if (a.type == tc_sparse_logical) {
        const dim_vec& d = a.base()->dims();
        // Zero stored entries make the whole sparse result false.
        frame::write_result(out, 0, zo_obj(tc_sparse_logical, new sparse_matrix<logical>(d[0], d[1], 0)));
        return true;
    }
    return false;
}

// The stored values are tested in place of the whole array; the pattern is copied.
template <class T, class Test>
void sparse_kernel(const sparse_matrix<T>& a, sparse_matrix<logical>& r, const Test& test)
{
    // An element that is not stored is zero, hence neither NaN nor Inf, so the s stored values
    // decide the whole mask.
    const long s = a.size();
    const long cols = a.cols();
    r.reserve(s);
    std::copy_n(a.jc(), cols + 1, r.jc());
    std::copy_n(a.ir(), s, r.ir());
    std::copy_n(a.jce(), cols, r.jce());
    frame::mark_elements(a.pr(), r.pr(), r.size(), test);
    // The copied pattern also covers entries whose test gave false, so compress has to run after
    // the marks are written.
    r.compress(false);
}

template <class Test> void nan_inf_dispatch(Ins& in, Outs& out)
{
    const zo_obj& a = *in[0];
    const int t = a.type;
    // A datetime passes just for inf_test; with nan_test the flag stays false and the value ends
    // in the error below.
    const bool time = t == tc_duration || t == tc_calendar_duration || (t == tc_datetime && Test::takes_datetime);
    int result_code = 0;
    if (is_float_code(t) || time)
        result_code = tc_logical;
    else if (t >= tc_sparse_double && t <= tc_sparse_complex_single)
        result_code = tc_sparse_logical;
    else
        frame::user_error("运算 '%1$s' 不支持输入类型为 %2$s 的变量。", Test::name, type_str(t));

    const Test test;
    if (result_code == tc_sparse_logical) {
        zo_obj& r = *out[0];
        r.reset(result_code, false);
        r.copy_on_write(false);
        // The extents are set before the empty check, so a 0-by-3 operand still yields a 0-by-3
        // result.
        r.base()->resize(a.base()->dims());
        if (r.base()->is_empty())
            return;
        auto& result = r.get<sparse_matrix<logical>>();
        frame::dispatch_sparse(
            t, [&](auto tag) { sparse_kernel(a.get<sparse_matrix<typename decltype(tag)::type>>(), result, test); },
            [] {});
        return;
    }
    // Every element is written next: the payload starts unfilled.
    auto* m = new matrix<logical>(a.base()->dims(), uninitialized);
    zo_obj result(tc_logical, m);
    bool* dst = m->data();
    const long n = m->numel();
    switch (t) {
    case tc_datetime: frame::mark_elements(a.get<datetime>().data().data(), dst, n, test); break;
    case tc_duration: frame::mark_elements(a.get<duration>().data().data(), dst, n, test); break;
    case tc_calendar_duration: frame::mark_elements(a.get<calendar_duration>().data().data(), dst, n, test); break;
    default:
        frame::dispatch_dense(
            t,
            [&](auto tag) {
                using T = typename decltype(tag)::type;
                // The generic lambda is instantiated for the other dense classes too, and for
                // those it would leave dst unfilled. The is_float_code gate above keeps them from
                // getting here.
                if constexpr (std::is_floating_point_v<T> || is_complex_v<T>)
                    frame::mark_elements(a.get<matrix<T>>().data(), dst, n, test);
            },
            [] {});
    }
    frame::write_result(out, 0, std::move(result));
}

} // namespace
} // namespace zenvol
