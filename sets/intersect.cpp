// intersect: option words, the common class of a pair, the reconciliation of
// the operands and the dispatch to the driver of their classes.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

ZV_REGISTER(intersect, R"(
intersect 设置两个数组的交集。

    C = intersect(A,B) 返回 A 和 B 的共有数据，不包含重复项。C 已排序。

    C = intersect(A,B,setOrder) 以特定顺序返回 C。
    setOrder 可以是 'sorted'(排序) 或 'stable'(在原数组顺序)。

    C = intersect(A,B,___,'rows') 返回 A 和 B 的共有行，不包含重复项。
    必须指定 A 和 B，setOrder 是可选的。

    C = intersect(A,B,'rows',___) 用法同上。

    [C,ia,ib] = intersect(___) 使用上述任何语法另返回索引向量 ia 和 ib。
    一般情况下，C = A(ia) 且 C = B(ib)。
    如果指定了 'rows' 选项，则 C = A(ia,:) 且 C = B(ib,:)。
)");

namespace sets {
// The drivers, instantiated per class in the other intersect_*.cpp files.
template <class PA, class PB>
void intersect_typed(const zo_obj& a, const zo_obj& b, Outs& out, const bool& sorted, const bool& rows);
} // namespace sets

namespace {

// The pairs of different classes that intersect takes, with the class of C;
// the order of a pair does not matter.
struct common_rule {
    int one, other, common;
};
constexpr common_rule intersect_common_rules[] = {
    {tc_double, tc_single, tc_single},
    {tc_double, tc_complex_double, tc_double},
    {tc_double, tc_complex_single, tc_single},
    {tc_double, tc_char, tc_char},
    {tc_double, tc_logical, tc_double},
    {tc_double, tc_sparse_double, tc_sparse_double},
    {tc_double, tc_sparse_single, tc_sparse_single},
    {tc_double, tc_sparse_complex_double, tc_sparse_double},
    {tc_double, tc_sparse_complex_single, tc_sparse_single},
    {tc_double, tc_sparse_logical, tc_sparse_double},
    {tc_single, tc_complex_double, tc_single},
    {tc_single, tc_complex_single, tc_single},
    {tc_single, tc_sparse_double, tc_sparse_single},
    {tc_single, tc_sparse_single, tc_sparse_single},
    {tc_single, tc_sparse_complex_double, tc_sparse_single},
    {tc_single, tc_sparse_complex_single, tc_sparse_single},
    {tc_complex_double, tc_complex_single, tc_complex_single},
    {tc_complex_double, tc_char, tc_char},
    {tc_complex_double, tc_logical, tc_double},
    {tc_complex_double, tc_sparse_double, tc_sparse_double},
    {tc_complex_double, tc_sparse_single, tc_sparse_single},
    {tc_complex_double, tc_sparse_complex_double, tc_sparse_complex_double},
    {tc_complex_double, tc_sparse_complex_single, tc_sparse_complex_single},
    {tc_complex_double, tc_sparse_logical, tc_sparse_double},
    {tc_complex_single, tc_sparse_double, tc_sparse_single},
    {tc_complex_single, tc_sparse_single, tc_sparse_single},
    {tc_complex_single, tc_sparse_complex_double, tc_sparse_complex_single},
    {tc_complex_single, tc_sparse_complex_single, tc_sparse_complex_single},
    {tc_char, tc_string, tc_string},
    {tc_char, tc_cell, tc_cell},
    {tc_logical, tc_sparse_double, tc_sparse_double},
    {tc_logical, tc_sparse_complex_double, tc_sparse_double},
    {tc_logical, tc_sparse_logical, tc_sparse_logical},
    {tc_string, tc_cell, tc_string},
    {tc_sparse_double, tc_sparse_single, tc_sparse_single},
    {tc_sparse_double, tc_sparse_complex_double, tc_sparse_double},
    {tc_sparse_double, tc_sparse_complex_single, tc_sparse_single},
    {tc_sparse_double, tc_sparse_logical, tc_sparse_double},
    {tc_sparse_single, tc_sparse_complex_double, tc_sparse_single},
    {tc_sparse_single, tc_sparse_complex_single, tc_sparse_single},
    {tc_sparse_complex_double, tc_sparse_complex_single, tc_sparse_complex_single},
    {tc_sparse_complex_double, tc_sparse_logical, tc_sparse_double},
};

// Replaces each operand that has neither class by its conversion to the
// sparse class (sparse operands) or the dense one.
void intersect_cast_pair(Ins& in, int sparse_code, int dense_code)
{
    for (std::size_t k = 0; k < 2; ++k)
        if (in[k]->type != sparse_code && in[k]->type != dense_code)
            in[k] = internal::matrix_numeric_cast(in[k], is_sparse_code(in[k]->type) ? sparse_code : dense_code);
}

// Brings A and B of different classes to the classes they are compared in,
// in the caller's inputs vector: numbers in double (complex double when
// either is complex) when either is of the double family, text as string
// matrices or cells.
void intersect_reconcile_inputs(Ins& in, int common)
{
    const int a = in[0]->type, b = in[1]->type;
    auto either = [&](auto pred) { return pred(a) || pred(b); };
    if (common == 0) {
        if (either([](int c) { return c >= tc_int8 && c <= tc_complex_single; }))
            frame::user_error(sets_msg::intersect_numeric_pair);
        frame::user_error(sets_msg::intersect_unsupported_pair);
    }
    if (common == tc_cell) {
        const std::size_t k = a == tc_cell ? 1 : 0;
        in[k] = internal::char_as_cell(in[k]);
        return;
    }
    if (common == tc_string) {
        const std::size_t k = a == tc_string ? 1 : 0;
        in[k] = text_as_string_mat(in[k]);
        return;
    }
    auto complex = [](int c) { return is_complex_code(c); };
    if (either([](int c) {
            return c == tc_double || c == tc_complex_double || c == tc_sparse_double || c == tc_sparse_complex_double;
        })) {
        if (either(complex))
            intersect_cast_pair(in, tc_sparse_complex_double, tc_complex_double);
        else
            intersect_cast_pair(in, tc_sparse_double, tc_double);
    } else if ((common == tc_single || common == tc_sparse_single) &&
               either([](int c) { return c == tc_complex_single || c == tc_sparse_complex_single; })) {
        intersect_cast_pair(in, tc_sparse_complex_single, tc_complex_single);
    } else if (either([](int c) { return c == tc_sparse_logical; })) {
        intersect_cast_pair(in, tc_sparse_single, tc_single);
    }
}

template <class PA, class PB> void run_driver(const Ins& in, Outs& out, const bool& sorted, const bool& rows)
{
    // Copies keep the payloads alive whatever the output slots share with them.
    const zo_obj a = *in[0], b = *in[1];
    sets::intersect_typed<PA, PB>(a, b, out, sorted, rows);
}

W converted(const W& value, int code)
{
    W c = internal::matrix_numeric_cast(value, code);
    if (!c)
        frame::internal_error("intersect: C has no conversion to its common class");
    return c;
}

// Logical operands are compared in another class (both converted in the
// caller's vector); C comes back in theirs.
template <class P>
void run_converted(Ins& in, Outs& out, const bool& sorted, const bool& rows, int via, int back)
{
    in[0] = internal::matrix_numeric_cast(in[0], via);
    in[1] = internal::matrix_numeric_cast(in[1], via);
    run_driver<P, P>(in, out, sorted, rows);
    out[0] = converted(out[0], back);
}

// Chooses the driver by A's class and B's storage, then gives C the common class.
void intersect_dispatch(Ins& in, Outs& out, const bool& sorted, const bool& rows, int common)
{
    const int a = in[0]->type, b = in[1]->type;
    auto unsupported = [] { frame::user_error(sets_msg::unsupported_input); };
    if (a == tc_logical && b == tc_logical)
        return run_converted<matrix<int8>>(in, out, sorted, rows, tc_int8, tc_logical);
    if (a == tc_sparse_logical && b == tc_sparse_logical)
        return run_converted<sparse_matrix<single>>(in, out, sorted, rows, tc_sparse_single, tc_sparse_logical);
    if (a == tc_cell && b == tc_cell) {
        // The cells stay in the caller's vector; their texts travel as string arrays.
        const Ins texts{internal::cell_as_string_mat(in[0]), internal::cell_as_string_mat(in[1])};
        run_driver<matrix<std::string>, matrix<std::string>>(texts, out, sorted, rows);
        out[0] = frame::cell_of_strings(out[0]->get<matrix<std::string>>());
        return;
    }
    if (a == tc_string && b == tc_string)
        return run_driver<matrix<std::string>, matrix<std::string>>(in, out, sorted, rows);
    auto by_partner = [&]<template <class> class Own, template <class> class Other>(auto t, int partner) {
        using T = typename decltype(t)::type;
        if constexpr (std::is_same_v<T, logical>) {
            unsupported();
        } else {
            if (b == a)
                return run_driver<Own<T>, Own<T>>(in, out, sorted, rows);
            // Only the floating classes have both storages.
            if constexpr (std::is_floating_point_v<T> || is_complex_v<T>)
                if (b == partner)
                    return run_driver<Own<T>, Other<T>>(in, out, sorted, rows);
            unsupported();
        }
    };
    frame::dispatch_dense(
        a,
        [&](auto t) {
            by_partner.template operator()<matrix, sparse_matrix>(t, sparse_code<typename decltype(t)::type>::value);
        },
        [&] {
            frame::dispatch_sparse(
                a,
                [&](auto t) {
                    by_partner.template operator()<sparse_matrix, matrix>(t, class_code_v<typename decltype(t)::type>);
                },
                unsupported);
        });
    if (common != 0 && common != tc_string && common != tc_cell && out[0]->type != common)
        out[0] = converted(out[0], common);
}

} // namespace

int intersect_common_type(int x, int y)
{
    if (x == y)
        return x;
    if (is_integer_code(x) && (y == tc_double || y == tc_complex_double))
        return x;
    if (is_integer_code(y) && (x == tc_double || x == tc_complex_double))
        return y;
    for (const common_rule& r : intersect_common_rules)
        if ((r.one == x && r.other == y) || (r.one == y && r.other == x))
            return r.common;
    return 0;
}

void builtin_intersect(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 3);
    internal::StringArgParser parser;
    parser.add_option("row");
    parser.add_option("rows");
    parser.add_option("setOrder", {"sorted", "stable"});
    auto given = parser.parse(in, 2);
    if (given["rows"] == 1 && given["row"] == 1)
        frame::user_error(sets_msg::rows_flag_twice);
    const bool sorted = given["setOrder"] != 1;
    const bool rows = given["row"] != 0 || given["rows"] != 0;
    int common = 0;
    if (in[0]->type != in[1]->type) {
        common = intersect_common_type(in[0]->type, in[1]->type);
        intersect_reconcile_inputs(in, common);
    }
    intersect_dispatch(in, out, sorted, rows, common);
}

} // namespace zenvol
