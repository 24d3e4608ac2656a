#include <algorithm>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

template <int K> void builtin_flip_plane(Ins& in, Outs& out);
bool flip_accepts(int code);
[[noreturn]] void refuse_class(int code);
void flip_typed(const zo_obj& a, long k, zo_obj& result);

} // namespace

ZV_REGISTER(flip,
    "\nflip 翻转元素顺序。\n\n    B = flip(A) 返回的数组 B 具有与 A 相同的大小，但元素顺序已反转。B 中重新排序的维度取决于 A 的形状：\n"
    "    - 如果 A 为向量，flip(A) 将沿向量的长度方向反转元素顺序。\n    - 如果 A 为矩阵，flip(A) 将反转每列元素的顺序。\n"
    "    - 如果 A 为 N 维数组，flip(A) 将按 A 的大小值不等于 1 的首个维度上进行运算。\n\n"
    "    B = flip(A,dim) 沿维度 dim 反转 A 中元素的顺序。例如，如果 A 为矩阵，flip(A,1) 将反转每一列中的元素，flip(A,2) "
    "将反转每一行中的元素。\n\n示例：\n    A = rand(2,3,3)\n    B = flip(A,3)\n");
const frame::registration zv_registration_fliplr{"fliplr", &builtin_flip_plane<2>,
    "\nfliplr 将数组从左向右翻转。\n\n    Y = fliplr(X) 返回 X，围绕垂直轴按左右方向翻转其各列。\n"
    "    如果 X 是一个行向量，则 fliplr(X) 返回一个相同长度的向量，其元素的顺序颠倒。\n"
    "    如果 X 是一个列向量，则 fliplr(X) 只返回 X。\n    对于多维数组，fliplr 作用于由第一个和第二个维度构成的平面。\n\n"
    "示例：\n    X = [1 3;2 4];\n    Y = fliplr(X)\n"};
const frame::registration zv_registration_flipud{"flipud", &builtin_flip_plane<1>,
    "\nflipud 将数组从上向下翻转。\n\n    Y = flipud(X) 返回 X，围绕水平轴按上下方向翻转其各行。\n"
    "    如果 X 是一个列向量，则 flipud(X) 返回一个相同长度的向量，其元素的顺序颠倒。\n"
    "    如果 X 是一个行向量，则 flipud(X) 只返回 X。\n    对于多维数组，flipud 作用于由第一个和第二个维度构成的平面。\n\n"
    "示例：\n    X = [1 2;3 4];\n    Y = flipud(X)\n"};

void builtin_flip(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const zo_obj& a = *in[0];
    if (!flip_accepts(a.type))
        refuse_class(a.type);
    const dim_vec d = internal::getDimVec(a);
    long k;
    if (in.size() == 2) {
        try {
            k = in[1]->as_int();
        } catch (const std::invalid_argument&) {
            frame::user_error(shape_msg::dim_positive);
        }
        if (k < 1)
            frame::user_error(shape_msg::dim_positive);
    } else {
        auto first = std::find_if(d.begin(), d.end(), [](long x) { return x != 1; });
        k = 1 + (first - d.begin());
    }
    if (k > static_cast<long>(d.size()))
        return frame::write_result(out, 0, a);
    flip_typed(a, k, *out[0]);
}

namespace {

// fliplr (K = 2) and flipud (K = 1): scalars come back as they are, without
// looking at their class's worker.
template <int K> void builtin_flip_plane(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& a = *in[0];
    const int c = a.type;
    if (shape::scalar_argument_class(c)) {
        if (a.base()->is_scalar())
            return frame::write_result(out, 0, a);
        return flip_typed(a, K, *out[0]);
    }
    if (c == tc_function_handle || c == tc_struct || c == tc_cell || c == tc_table || c == tc_timetable)
        return flip_typed(a, K, *out[0]);
    refuse_class(c);
}

bool flip_accepts(int code)
{
    return (code >= 1 && code <= tc_string) || code == tc_handle || code == tc_cell || is_sparse_code(code) ||
           (code >= tc_table && code <= tc_timetable) || code == tc_categorical;
}

void refuse_class(int code) { frame::user_error(shape_msg::flip_refused, type_str(code)); }

// Reversal along dimension k of a column-major block: slices of L elements,
// B of them per page, P pages.
template <class S> void flip_storage(const S* src, S* dst, const dim_vec& d, long k)
{
    long slice = 1, pages = 1;
    for (long i = 0; i < k - 1; ++i)
        slice *= d[static_cast<std::size_t>(i)];
    const long b = d[static_cast<std::size_t>(k - 1)];
    for (std::size_t i = static_cast<std::size_t>(k); i < d.size(); ++i)
        pages *= d[i];
    if (b < 1 || pages < 1 || slice < 1)
        return;
    for (long p = 0; p < pages; ++p) {
        const S* s = src + p * slice * b;
        S* t = dst + p * slice * b;
        if (slice == 1) {
            for (long j = 0; j < b; ++j)
                shape::copy_one(t[j], s[b - 1 - j]);
        } else {
            for (long j = 0; j < b; ++j)
                shape::copy_run(t + j * slice, s + (b - 1 - j) * slice, slice);
        }
    }
}

// Rows reversed: every stored entry once, row indices mirrored (they stay
// ascending). Columns reversed: whole columns moved as blocks.
template <class T> zo_obj flip_sparse(const zo_obj& a, long k)
{
    const auto& s = a.get<sparse_matrix<T>>();
    const long m = s.rows(), n = s.cols();
    auto r = std::make_shared<sparse_matrix<T>>(m, n, s.nnz());
    if (k == 1) {
        long q = 0;
        for (long j = 0; j < n; ++j)
            for (long e = s.jc()[j + 1] - 1; e >= s.jc()[j]; --e, ++q) {
                r->pr()[q] = s.pr()[e];
                r->ir()[q] = m - 1 - s.ir()[e];
            }
        std::copy_n(s.jc(), n + 1, r->jc());
        std::copy_n(s.jce(), n, r->jce());
    } else {
        long total = 0;
        r->jc()[0] = 0;
        for (long t = 0; t < n; ++t) {
            const long c = n - 1 - t, b = s.jc()[c], e = s.jc()[c + 1];
            std::copy(s.pr() + b, s.pr() + e, r->pr() + total);
            std::copy(s.ir() + b, s.ir() + e, r->ir() + total);
            total += e - b;
            r->jc()[t + 1] = total;
            r->jce()[t] = total;
        }
    }
    return zo_obj(a.type, std::move(r));
}

// A value still to flip along the rows, and the object its flip goes into.
using pending_flip = std::pair<const zo_obj*, zo_obj*>;

// Variables one by one: along the rows each variable is flipped by its own
// class's worker; along the variables their order and names are reversed.
// A variable that is a table is left to the caller's list (in the result,
// the object it goes into), so that tables nested however deep are flipped
// on a flat call stack.
template <class Table> zo_obj flip_tabular(const zo_obj& a, long k, std::vector<pending_flip>& later)
{
    const auto& s = a.get<Table>();
    const long width = s.width();
    auto r = std::make_shared<Table>(s.height(), width, false);
    r->resize_rows(s.height());
    for (long i = 0; i < width; ++i) {
        if (k == 1) {
            const V v = s.column(i);
            if (v->type == tc_table || v->type == tc_timetable) {
                r->set_column(i, v);
                later.push_back({v.get(), r->column(i).get()});
                continue;
            }
            zo_obj fresh;
            flip_typed(*v, 1, fresh);
            r->set_column(i, std::make_shared<zo_obj>(std::move(fresh)));
        } else {
            r->set_column(width - 1 - i, s.column(i));
        }
    }
    std::vector<std::string> names = s.col_names();
    auto rows = s.row_names();
    if (k == 1)
        std::reverse(rows.begin(), rows.end());
    else
        std::reverse(names.begin(), names.end());
    r->col_names(std::move(names));
    if constexpr (std::is_same_v<Table, table>) {
        r->row_names() = std::move(rows);
    } else {
        if (s.is_row_names_duration())
            r->set_row_names_by_duration(std::move(rows));
        else
            r->set_row_names_by_datetime(std::move(rows));
    }
    return zo_obj(a.type, std::move(r));
}

void flip_typed(const zo_obj& a, long k, zo_obj& result)
{
    if (a.type == tc_table || a.type == tc_timetable) {
        // The source stays alive while its variables are read, even where
        // result is the source's own object.
        const zo_obj source = a;
        std::vector<pending_flip> later{{&source, &result}};
        while (!later.empty()) {
            const auto [from, to] = later.back();
            later.pop_back();
            *to = from->type == tc_table ? flip_tabular<table>(*from, k, later)
                                         : flip_tabular<timetable>(*from, k, later);
        }
        return;
    }
    switch (a.type) {
    case tc_function_handle: result = a; return;
    case tc_handle:
    case tc_categorical: refuse_class(a.type);
    default: break;
    }
    if (is_sparse_code(a.type)) {
        frame::dispatch_sparse(a.type, [&](auto t) { result = flip_sparse<typename decltype(t)::type>(a, k); }, [] {});
        return;
    }
    if (!shape::has_element_table(a.type))
        refuse_class(a.type);
    const dim_vec d = internal::getDimVec(a);
    zo_obj r = shape::make_like(a, d);
    shape::for_each_storage(a, r, [&](const auto* s, auto* t) { flip_storage(s, t, d, k); });
    result = std::move(r);
}

} // namespace
} // namespace zenvol
