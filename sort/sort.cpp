// sort: options, the answers that need no sorting, and the dispatch to the
// per-class sorters.
#include "sort/sort.hpp"

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "sort/messages.hpp"
#include "sort/text_cells.hpp"
#include "sort/typed.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// Registers and runs the sort builtin. builtin_sort reads the optional arguments into a
// sort_request, answers at once the inputs that need no sorting, settles the dimension, and leaves
// the rest to dispatch, which turns the run-time class code into a template argument for the class
// sorter. Dimensions are 0-based inside, and -1 means none was given, so the dimension must be
// settled before dispatch. Cells go through sort_cell, which sorts their texts and hands back a
// cell.
ZV_REGISTER(sort, R"(
sort 对数组元素排序。

    B = sort(A) 按升序对 A 的元素进行排序。
        - 如果 A 是向量，则 sort(A) 对向量元素进行排序。
        - 如果 A 是矩阵，则 sort(A) 会将 A 的列视为向量并对每列进行排序。
        - 如果 A 是高维数组，则 sort(A) 沿大小不等于 1 的第一个数组维度计算，并将这些元素视为向量。
    A 可以为数字、字符、字符串、字符向量元胞数组中的任意一种类型。

    B = sort(A,dim) 返回 A 沿维度 dim 的排序元素。维度参数必须为第二个参数。
    例如，如果 A 是一个矩阵，则 sort(A,2) 对每行中的元素进行排序。
    
    B = sort(___,direction) 使用上述任何语法返回按 direction 指定的顺序显示的 A 的有序元素。
    'ascend' 表示升序（默认值），'descend' 表示降序。

    B = sort(___,Name,Value) 指定可选的、以逗号分隔的 Name,Value 对组参数。
    Name 为参数名称，Value 为对应的值。Name 必须放在引号中。
    Name 可取值：MissingPlacement — 缺失值的位置，value 取下列项之一：
        - 'auto' - (默认值) 对于升序排序缺失的元素放在最后,对于降序排序缺失的元素放在最前面。
        - 'first'- 缺失的元素放在最前面。
        - 'last' - 缺失的元素放在最后。
    Name 可取值：ComparisonMethod - 元素比较方法，value 取下列项之一：
        - 'auto' - (默认值) 当 A 为实数时，按 real(A) 对 A 进行排序；当 A 为复数时，按 abs(A) 进行排序。
        - 'real' - 当 A 为实数或复数时，按 real(A) 对 A 进行排序。
                   如果 A 包含具有相等实部的元素，则使用 imag(A) 进行排序。
        - 'abs'  - 当 A 为实数或复数时，按 abs(A) 对 A 进行排序。
                   如果 A 包含具有相等模的元素，则使用区间 (-π,π] 中的 angle(A) 进行排序。

    [B,I] = sort(___) 还会为上述任意语法返回一个索引向量的集合。I 的大小与 A 的大小相同，
    它描述了 A 的元素沿已排序的维度在 B 中的排列情况。例如，如果 A 是一个向量，则 B = A(I)。
    sort 函数使用一种稳定的排序算法。因此，当输入包含重复值时，无论排序方向如何，排序索引都会保留输入的原始顺序。

    示例：
    A = [9 0 -7 5 3 8 -10 4 2];
    B = sort(A)
)");

namespace {

// What the optional arguments ask for, filled by sort_options; builtin_sort replaces a dim of -1
// before dispatch reads it.
struct sort_request {
    long dim = -1; // 0-based; -1 = not given
    int method = 0;
    int placement = 0;
    bool ascending = true;
};

void sort_options(const Ins& in, sort_request& r);
void answer_unsorted(const zo_obj& a, Outs& out, const dim_vec& dims, double index_fill);
void dispatch(const zo_obj& a, Outs& out, const sort_request& r);

} // namespace

void builtin_sort(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 2);
    sort_request r;
    sort_options(in, r);
    const zo_obj a = *in[0]; // keeps A's payload alive whatever the slots share
    dim_vec dims;
    try {
        dims = internal::getDimVec(a);
    } catch (const std::invalid_argument&) {
        frame::user_error(sort_msg::unsupported_input);
    }
    // Tested ahead of the dimension, so an empty dense or string array comes back as it is
    // whatever valid dimension was asked for.
    if ((is_dense_code(a.type) || a.type == tc_string) && a.base()->numel() == 0) {
        answer_unsorted(a, out, dims, 0);
        return;
    }
    if (r.dim >= static_cast<long>(dims.size())) {
        answer_unsorted(a, out, dims, 1);
        return;
    }
    // A 1-by-5 row picks dimension 1, a 3-by-1 column dimension 0. When every size is 1, r.dim
    // stays -1 and A is its own answer with index 1.
    if (r.dim < 0) {
        for (std::size_t k = 0; k < dims.size() && r.dim < 0; ++k)
            if (dims[k] != 1)
                r.dim = static_cast<long>(k);
        if (r.dim < 0) {
            answer_unsorted(a, out, dims, 1);
            return;
        }
    }
    dispatch(a, out, r);
}

namespace {

// Accepts an empty char array of any shape, a 2-D char array of one row, or exactly one string; a
// 2-by-3 char array is refused.
bool is_text_argument(const zo_obj& v)
{
    if (v.type == tc_char)
        return v.base()->numel() == 0 || (v.base()->dims().size() == 2 && v.base()->dims()[0] == 1);
    return v.type == tc_string && v.base()->numel() == 1;
}

// The dimension can only be the second argument, the direction follows A or
// the dimension, and the name-value pairs come last.
void sort_options(const Ins& in, sort_request& r)
{
    if (in.size() == 1)
        return;
    std::size_t pos = 1;
    bool have_dim = false;
    if (in[1]->type >= tc_int8 && in[1]->type <= tc_single) {
        std::int64_t d = 0;
        try {
            d = in[1]->as_int();
        } catch (...) {
            frame::user_error(sort_msg::dimension_not_positive);
        }
        if (d < 1)
            frame::user_error(sort_msg::dimension_not_positive);
        r.dim = static_cast<long>(d - 1);
        have_dim = true;
        pos = 2;
    }
    // Index of the first name-value argument: 3 after a dimension and a direction, 1 when neither
    // is given.
    std::size_t pairs = pos;
    if (pos < in.size()) {
        if (!is_text_argument(*in[pos]))
            frame::user_error(sort_msg::text_expected);
        int word = -1;
        if (internal::strings_input_match_prefix(in[pos]->as_string(), {"ascend", "descend"}, word, false)) {
            r.ascending = word == 0;
            pairs = pos + 1;
        } else if (!have_dim && in.size() % 2 == 0) {
            // Without a dimension, an even argument count leaves an odd number after A, which
            // cannot be pairs, so the word was meant as a direction: sort(A,'up') ends here, while
            // sort(A,'MissingPlacement','last') goes on to the parser.
            frame::user_error(sort_msg::bad_direction);
        }
    }
    internal::NameValueParser parser;
    parser.add_string_opt_option("ComparisonMethod", {"auto", "real", "abs"});
    parser.add_string_opt_option("MissingPlacement", {"auto", "first", "last"});
    parser.parse(in, static_cast<int>(pairs));
    r.method = parser.get_index("ComparisonMethod");
    r.placement = parser.get_index("MissingPlacement");
}

// B = A, and I filled with 0 elements (empty A) or ones.
void answer_unsorted(const zo_obj& a, Outs& out, const dim_vec& dims, double index_fill)
{
    if (out.size() == 2)
        frame::write_result(out, 1, zo_obj(tc_double, std::make_shared<matrix<double>>(dims, index_fill)));
    frame::write_result(out, 0, a);
}

// A cell of char rows sorts as the string array of its texts; slot 0 is then
// made to point at the cell rebuilt from the sorted strings. The texts are
// sorted where they lie; a cell holding anything else goes through the
// string array, whose reading names the fault.
void sort_cell(const zo_obj& a, Outs& out, const sort_request& r)
{
    if (sorting::sort_text_cell(a, out, r.dim, r.ascending))
        return;
    const W texts = internal::cell_as_string_mat(std::make_shared<const zo_obj>(a));
    sorting::sort_typed<std::string>(*texts, out, r.dim, r.ascending, r.placement, r.method);
    out[0] = internal::string_mat_as_cell(out[0]);
}

void dispatch(const zo_obj& a, Outs& out, const sort_request& r)
{
    // The class is a template argument with no parameter to deduce it from, hence the explicit
    // template operator() in the calls below.
    auto sort_as = [&]<class C>() { sorting::sort_typed<C>(a, out, r.dim, r.ascending, r.placement, r.method); };
    frame::dispatch_dense(
        a.type, [&](auto t) { sort_as.template operator()<typename decltype(t)::type>(); },
        [&] {
            // Each dispatcher's last callable is its fallback: dense classes are tried first, then
            // sparse ones, then the switch.
            frame::dispatch_sparse(
                a.type, [&](auto t) { sort_as.template operator()<sparse_matrix<typename decltype(t)::type>>(); },
                [&] {
                    switch (a.type) {
                    case tc_string: sort_as.template operator()<std::string>(); break;
                    case tc_datetime: sort_as.template operator()<datetime>(); break;
                    case tc_duration: sort_as.template operator()<duration>(); break;
                    case tc_cell: sort_cell(a, out, r); break;
                    default: frame::user_error(sort_msg::unsupported_input);
                    }
                });
        });
}

} // namespace
} // namespace zenvol
