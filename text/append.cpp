/*
 * Joins texts element by element. result_kind scans the inputs and settles the result type, and
 * builtin_append branches on it: character rows are copied byte for byte by append_chars, while
 * inputs with a cell or string array among them are turned into string arrays and joined by
 * append_strings. A cell result takes that same string path and is converted back at the end, so
 * the kind must be settled before the inputs are replaced.
 */
#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(append, R"(
append 将文本首尾相连。
    S = append(S1, ..., Sn) 依次连接各个文本，保留每个字节（包括末尾的空格）。
    参数均为字符行向量时，结果为一个字符行向量。
    有参数为字符串数组时，结果为字符串数组；否则有参数为字符向量元胞数组时，
    结果为元胞数组。此时按元素连接，大小为 1 的维会扩展到其他参数的大小。
    示例：
        append('ab ', 'cd')
        append(["a"; "b"], ["c" "d"])
)");

namespace {

enum class text_kind { none, chars, cells, strings };

// The kind only rises, from chars to cells to strings, so the order of the inputs does not matter.
// The scan does not stop at the first string array, so an unsupported type after it is still
// refused.
text_kind result_kind(const Ins& in)
{
    text_kind kind = text_kind::none;
    for (const V& v : in) {
        if (v->type == tc_string)
            kind = text_kind::strings;
        else if (v->is_cell_of_char_vector())
            kind = kind == text_kind::strings ? kind : text_kind::cells;
        else if (v->type == tc_char)
            kind = kind == text_kind::none ? text_kind::chars : kind;
        else
            frame::user_error("输入参数只能是字符串数组、字符行向量或字符向量元胞数组。");
    }
    return kind;
}

// Every char input a row (empty ones skipped); one row of all their bytes.
void append_chars(const Ins& in, zo_obj& result)
{
    long width = 0;
    for (const V& v : in) {
        const payload_base& p = *v->base();
        if (p.is_empty())
            continue;
        if (p.ndims() != 2 || p.rows() != 1)
            frame::user_error(text_msg::char_row_expected);
        width += p.cols();
    }
    // Without any bytes the result is 0x0, not 1x0. The storage starts uninitialized and the loop
    // below fills it exactly, since the inputs skipped above hold no bytes.
    auto m = std::make_shared<matrix<char>>(width ? dim_vec{1, width} : dim_vec{0, 0}, uninitialized);
    char* to = m->data();
    for (const V& v : in) {
        const auto& c = v->get<matrix<char>>();
        to = std::copy(c.begin(), c.end(), to);
    }
    result = zo_obj(tc_char, std::move(m));
}

// Cells and char rows become string arrays in the caller's vector (the
// values themselves are not changed).
void append_texts_to_strings(Ins& in)
{
    for (V& v : in) {
        if (v->type == tc_cell) {
            v = internal::cell_as_string_mat(v);
        } else if (v->type == tc_char) {
            // A row, or an empty char of at most one row: the empty text.
            const payload_base& p = *v->base();
            if (!v->is_char_vector() && !(p.ndims() == 2 && p.rows() == 0))
                frame::user_error(text_msg::char_row_expected);
            v = internal::char_as_string_mat(v);
        }
    }
}

// Sizes of 1 stretch to the others; other sizes must agree.
dim_vec append_result_dims(const Ins& in)
{
    dim_vec r = in[0]->base()->dims();
    for (std::size_t i = 1; i < in.size(); ++i) {
        const dim_vec& d = in[i]->base()->dims();
        const std::size_t common = std::min(r.size(), d.size());
        for (std::size_t k = 0; k < common; ++k) {
            if (r[k] != d[k] && r[k] != 1 && d[k] != 1)
                frame::user_error("矩阵维数必须一致。");
            // A 1 takes the other size, even 0: 2x1 with 1x2 gives 2x2.
            if (r[k] == 1)
                r[k] = d[k];
        }
        // Dimensions that r lacks count as 1, so they take the size from d.
        for (std::size_t k = common; k < d.size(); ++k)
            r.push_back(d[k]);
    }
    return normalise_dims(r);
}

void append_strings(const Ins& in, zo_obj& result)
{
    const dim_vec dims = append_result_dims(in);
    auto s = std::make_shared<matrix<std::string>>(dims);
    const long n = s->numel();
    for (const V& v : in) {
        const auto& t = v->get<matrix<std::string>>();
        const dim_vec& td = t.dims();
        if (t.numel() == n && td == dims) {
            for (long k = 0; k < n; ++k)
                (*s)[k] += t[k];
            continue;
        }
        // Maps each result position back to an element of this input. A size-1 dimension gives its
        // one element throughout: in a 2x2 result, both columns read the same two elements of a
        // 2x1 input.
        for (long k = 0; k < n; ++k)
            (*s)[k] += t[internal::sub2ind(td, internal::transfer_subscripts(internal::ind2sub(dims, k), td))];
    }
    result = zo_obj(tc_string, std::move(s));
}

} // namespace

void builtin_append(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    switch (result_kind(in)) {
    case text_kind::chars: append_chars(in, *out[0]); return;
    case text_kind::strings:
        append_texts_to_strings(in);
        append_strings(in, *out[0]);
        return;
    default:
        append_texts_to_strings(in);
        append_strings(in, *out[0]);
        out[0] = internal::string_mat_as_cell(out[0]);
        return;
    }
}

} // namespace zenvol
