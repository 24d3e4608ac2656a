// union: counts, option words, the class of C, the cell path and the split
// of unique's positions that every kernel shares.
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "sets/union_kernel.hpp"
#include "zenvol/console.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

ZV_REGISTER(union, R"(
union 设置两个数组的并集。

    C = union(A,B) 返回 A 和 B 的组合数据，不包含重复项。C 是有序的。

    C = union(A,B,setOrder) 以特定顺序返回 C。setOrder 可以是 'sorted'（默认值）：
    C 中的值（或行）按排序顺序返回；或 'stable'：C 中的值（或行）按它们在 A 中
    出现的顺序返回，然后是 B 中的值（或行）。

    C = union(A,B,___,'rows') 和 C = union(A,B,'rows',___) 将 A 的每一行和 B 的
    每一行视为单个实体，并返回 A 和 B 的组合行，不包含重复项。
    元胞数组不支持 'rows' 选项。

    [C,ia,ib] = union(___) 还返回索引向量 ia 和 ib，C 中的值（或行）由 A(ia)
    和 B(ib) 组合而成。同时出现在 A 和 B 中的值（或行）只从 A 中取得。

    [C,ia,ib] = union(___,'legacy') 保留旧版行为：同时出现在 A 和 B 中的值（或行）
    取其最后一次出现的位置，即从 B 中取得；A 和 B 都是行向量时 ia 和 ib 为行向量。

    示例:
       A = [5 7 1];
       B = [3 1 1];
       C = union(A,B)
       % 运算结果
       C = [1 3 5 7]

       C = union(A,B,'stable')
       % 运算结果
       C = [5 7 1 3]

       [C,ia,ib] = union([4 3 2 1],[0 7 6 5])
       % 运算结果
       C = [0 1 2 3 4 5 6 7]
       ia = [4;3;2;1]
       ib = [1;4;3;2]

       C = union([1 NaN 2 3],[3 4 NaN 1])
       % NaN 值互不相等，各自保留
       C = [1 2 3 4 NaN NaN]
)");

namespace sets::union_detail {

void split_positions(const zo_obj& positions, long na, bool as_rows, Outs& out)
{
    const matrix<double>& found = positions.get<matrix<double>>();
    const double* v = found.data();
    const long n = found.numel();
    const double limit = static_cast<double>(na);
    long kb = 0;
    for (long k = 0; k < n; ++k)
        kb += v[k] > limit ? 1 : 0;
    const long ka = n - kb;
    auto shape = [as_rows](long k) { return as_rows ? dim_vec{1, k} : dim_vec{k, 1}; };
    auto* ia = new matrix<double>(shape(ka), uninitialized);
    W ia_value = std::make_shared<zo_obj>(tc_double, ia);
    auto* ib = new matrix<double>(shape(kb), uninitialized);
    W ib_value = std::make_shared<zo_obj>(tc_double, ib);
    double* pa = ia->data();
    double* pb = ib->data();
    for (long k = 0; k < n; ++k) {
        if (v[k] > limit)
            *pb++ = v[k] - limit;
        else
            *pa++ = v[k];
    }
    if (out.size() >= 2)
        out[1] = std::move(ia_value);
    if (out.size() >= 3)
        out[2] = std::move(ib_value);
}

} // namespace sets::union_detail

namespace {

using sets::union_options;

void union_declare(internal::StringArgParser& parser)
{
    parser.add_option("rows");
    parser.add_option("row");
    parser.add_option("order_or_legacy", {"sorted", "stable", "legacy"});
}

bool union_matrix_shaped(const zo_obj& v) { return v.base()->rows() > 1 && v.base()->cols() > 1; }

bool union_array_operand(int code) { return frame::is_dense_class(code) || frame::is_sparse_class(code); }

// Whether the kernel of class code takes both operands; a class above the
// sparse ones, and an operand that is not an array of numbers, text or
// truth values beside a sparse or text result, are refused before anything
// is converted.
bool union_pair_served(int code, int a, int b)
{
    if (frame::is_dense_class(code))
        return true;
    if (frame::is_sparse_class(code))
        return union_array_operand(a) && union_array_operand(b);
    if (code == tc_string || code == tc_cell) {
        auto text_or_array = [](int c) { return union_array_operand(c) || c == tc_string || c == tc_cell; };
        return text_or_array(a) && text_or_array(b);
    }
    return false;
}

// Whether the option word is one the parser takes as 'rows' or 'row'; it
// matches words as the whole call's parser does (any case, prefixes).
bool union_rows_word(const V& word)
{
    internal::StringArgParser parser;
    union_declare(parser);
    union_options alone = parser.parse(Ins{word}, 0);
    return alone["rows"] == 1 || alone["row"] == 1;
}

void union_dispatch(int code, const Ins& in, Outs& out, union_options& options)
{
    switch (code) {
#define ZV_UNION_DISPATCH_CASE(C) \
    case C: return sets::union_kernel<C>(in, out, options);
        ZV_DENSE_CLASSES(ZV_UNION_DISPATCH_CASE)
        ZV_SPARSE_CLASSES(ZV_UNION_DISPATCH_CASE)
        ZV_UNION_DISPATCH_CASE(tc_string)
#undef ZV_UNION_DISPATCH_CASE
    default: break;
    }
}

// Cells compute as string arrays and C comes back as a cell of char rows.
// 'rows' is not served for cells: it is warned about and its words are left
// out of what unique sees; an order word stays.
void union_cells(const Ins& in, Outs& out, union_options& options)
{
    if (!sets::union_rows_mode(options)) {
        sets::union_kernel<tc_string>(in, out, options);
    } else {
        if (!in[0]->is_cell_of_char_vector() && !in[1]->is_cell_of_char_vector())
            frame::user_error(sets_msg::set_cellstr_needed);
        write_to_cout_flush(frame::tr(sets_msg::union_cell_rows_warning));
        Ins kept{in[0], in[1]};
        for (std::size_t k = 2; k < in.size(); ++k)
            if (!union_rows_word(in[k]))
                kept.push_back(in[k]);
        options["rows"] = 0;
        options["row"] = 0;
        sets::union_kernel<tc_string>(kept, out, options);
    }
    out[0] = frame::cell_of_strings(out[0]->get<matrix<std::string>>());
}

} // namespace

void builtin_union(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 3);
    internal::StringArgParser parser;
    union_declare(parser);
    union_options options = parser.parse(in, 2);
    if (options["rows"] == 1 && options["row"] == 1)
        frame::user_error(sets_msg::union_rows_twice);
    if (options["order_or_legacy"] == 2 && !sets::union_rows_mode(options) &&
        (union_matrix_shaped(*in[0]) || union_matrix_shaped(*in[1])))
        frame::user_error(sets_msg::union_legacy_vectors);

    // Copies: the kernels empty the output values, which may be the operands.
    Ins args(in);
    args[0] = std::make_shared<const zo_obj>(*in[0]);
    args[1] = std::make_shared<const zo_obj>(*in[1]);
    const int a = args[0]->type, b = args[1]->type;
    const int code = set_result_class(args[0], args[1]);
    if (!union_pair_served(code, a, b))
        frame::user_error(sets_msg::set_pair_unsupported, type_str(a), type_str(b));
    if (code == tc_cell)
        union_cells(args, out, options);
    else
        union_dispatch(code, args, out, options);
}

} // namespace zenvol
