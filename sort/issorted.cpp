// issorted: whether the vectors of an array along one dimension (or the rows
// of a matrix) are in a given order.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/messages.hpp"
#include "sort/issorted.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// Answers an issorted call by reducing it to integer codes and one kernel run. The inputs after
// the array are read into an issorted_options before the array's shape is looked at, so a
// malformed option is reported even for an empty array. builtin_issorted then settles the trivial
// shapes itself and picks a dimension if none was given. dispatch turns the runtime class code
// into a compile-time one, and run hands it to the kernel family of that class, which writes the
// logical result into the output slot.
ZV_REGISTER(issorted, R"(
issorted 确定数组是否已排序。
    TF = issorted(A) 在 A 的元素按升序排列时返回逻辑值 1 (true)，否则返回 0 (false)。
        向量按其长度检查；矩阵和多维数组沿第一个长度不为 1 的维度检查每个向量。
    TF = issorted(A,dim) 沿维度 dim 检查。
    TF = issorted(___,direction) 按 direction 指定的顺序检查：
        'ascend'（默认）、'descend'、'monotonic'（升序或降序）、
        'strictascend'、'strictdescend' 或 'strictmonotonic'（严格升序或严格降序，
        不允许相等的相邻元素和缺失值）。
    TF = issorted(___,Name,Value) 指定其他选项：
        'ComparisonMethod' - 'auto'（默认）、'real'（先实部后虚部）或 'abs'
            （按模，复数再按相位角）。
        'MissingPlacement' - 'auto'（默认，缺失值在升序末尾、降序开头）、
            'first' 或 'last'。
    TF = issorted(A,'rows') 确定矩阵 A 的各行是否按字典顺序排列。

    示例：
        A = [1 2 2 NaN];
        TF = issorted(A)          % 返回 true
        TF = issorted(A,'strictascend')   % 返回 false
)");

// Keeps the kernel families that run() calls from being instantiated here. Each class listed needs
// one ZV_ISSORTED_INSTANTIATE elsewhere in the program, or the link fails.
ZV_ISSORTED_FLOAT_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_TIME_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_SIGNED_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_UNSIGNED_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_TEXT_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_SPARSE_REAL_CLASSES(ZV_ISSORTED_EXTERN)
ZV_ISSORTED_SPARSE_COMPLEX_CLASSES(ZV_ISSORTED_EXTERN)

namespace {

namespace issorted_msg {
constexpr const char* dimension = "维度参数必须为正整数。";
constexpr const char* second_argument = "第二个实参必须指定维度或排序方向。";
constexpr const char* rows_alone = "指定 'rows' 选项时输入参数太多。";
constexpr const char* text_direction = "输入必须为字符串标量或字符向量。";
constexpr const char* direction =
    "排序方向必须为 'ascend'、'descend'、'monotonic'、'strictascend'、'strictdescend' 或 'strictmonotonic'。";
constexpr const char* rows_matrix = "第一个参数必须为向量或二维矩阵。";
} // namespace issorted_msg

struct issorted_options {
    long dim = -1; // 0-based; -1 when not given
    // Codes read by issorted_typed: method is 0 auto, 1 real, 2 abs; placement is 0 auto, 1 first,
    // 2 last.
    int method = 0;
    int placement = 0;
    int direction = sortedness::dir_ascend;
};

issorted_options read_issorted_options(const Ins& in);
void answer(Outs& out, bool sorted) { frame::write_result(out, 0, zo_obj(sorted)); }
void dispatch(const V& a, W& out, const issorted_options& o);

} // namespace

void builtin_issorted(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    issorted_options o = read_issorted_options(in);
    const dim_vec dims = internal::getDimVec(in[0]);
    const long m = static_cast<long>(dims.size());
    if (o.direction == sortedness::dir_rows && m > 2)
        frame::user_error(issorted_msg::rows_matrix);
    const int type = in[0]->type;
    // An empty sparse matrix is not caught here; the sparse kernels return true for it themselves.
    if ((is_dense_code(type) || type == tc_string) && in[0]->base()->is_empty())
        return answer(out, true);
    // Beyond the last dimension every vector has a single element. The test also bounds dim for
    // the sparse kernels, which take any dim but 0 to mean the rows.
    if (o.dim >= m)
        return answer(out, true);
    // Dimensions 1x1x5 give dim 2, and a 1x5 row gives dim 1. With 'rows' dim is filled in too,
    // but those checks ignore it.
    if (o.dim < 0) {
        const auto first = std::find_if(dims.begin(), dims.end(), [](long e) { return e != 1; });
        if (first == dims.end())
            return answer(out, true);
        o.dim = first - dims.begin();
    }
    dispatch(in[0], out[0], o);
}

namespace {

// A char row (or an empty char array) or a string scalar.
bool is_text(const zo_obj& v)
{
    if (v.type == tc_char) {
        const payload_base& p = *v.base();
        return p.is_empty() || (p.ndims() == 2 && p.rows() == 1);
    }
    return v.type == tc_string && v.base()->is_scalar();
}

bool matches(const std::string& text, const std::vector<std::string>& words, int& position)
{
    return internal::strings_input_match_prefix(text, words, position, false);
}

const std::vector<std::string>& direction_words()
{
    // The order is part of the contract: the index plus one is the direction code.
    static const std::vector<std::string> words{"ascend",       "descend",       "monotonic",
                                                "strictascend", "strictdescend", "strictmonotonic"};
    return words;
}

// A direction stands at input 1, or right after a numeric dimension; 'rows'
// only alone; name-value pairs come last.
issorted_options read_issorted_options(const Ins& in)
{
    issorted_options o;
    const long n = static_cast<long>(in.size());
    if (n < 2)
        return o;
    // Index of the input where a direction may stand; q below is where the name-value pairs begin.
    // p is set on two of the three paths, so the last one relies on user_error not returning.
    long p;
    const zo_obj& second = *in[1];
    if (second.type >= tc_int8 && second.type <= tc_single) {
        std::int64_t d = 0;
        try {
            // A value that as_int refuses by throwing gets the same message as one below 1.
            d = second.as_int();
        } catch (const std::exception&) {
            frame::user_error(issorted_msg::dimension);
        }
        if (d < 1)
            frame::user_error(issorted_msg::dimension);
        o.dim = static_cast<long>(d - 1);
        p = 2;
    } else if (is_text(second)) {
        int position = -1;
        if (matches(second.as_string(), {"rows"}, position)) {
            if (n != 2)
                frame::user_error(issorted_msg::rows_alone);
            o.direction = sortedness::dir_rows;
            p = 2;
        } else {
            p = 1;
        }
    } else {
        frame::user_error(issorted_msg::second_argument);
    }
    long q = p;
    if (p < n) {
        const zo_obj& word = *in[static_cast<std::size_t>(p)];
        if (!is_text(word))
            frame::user_error(issorted_msg::text_direction);
        int position = -1;
        if (matches(word.as_string(), direction_words(), position)) {
            // 'ascend' at index 0 becomes dir_ascend, 1. 'strictmonotonic' at index 5 becomes 6,
            // which has no named constant and reaches the default case of by_direction.
            o.direction = position + 1;
            // Unmatched text may still be an option name. With p at 1, pairs need an odd n, as in
            // (A,Name,Value) with n = 3; an even n leaves a word over, so it is reported as a bad
            // direction. After a dimension the parser judges the text instead.
            q = p + 1;
        } else if (p == 1 && n % 2 == 0) {
            frame::user_error(issorted_msg::direction);
        }
    }
    internal::NameValueParser parser;
    // The list positions serve as the codes in issorted_options, so reordering the words changes
    // which order is tested.
    parser.add_string_opt_option("ComparisonMethod", {"auto", "real", "abs"});
    parser.add_string_opt_option("MissingPlacement", {"auto", "first", "last"});
    parser.parse(in, static_cast<int>(q));
    o.method = parser.get_index("ComparisonMethod");
    o.placement = parser.get_index("MissingPlacement");
    return o;
}

template <int C> void run(const V& a, W& out, const issorted_options& o)
{
    // Placement goes before method here; both are int, so a swap would still compile.
    sortedness::issorted_typed<C>(a, out, o.dim, o.placement, o.method, o.direction);
}

void dispatch(const V& a, W& out, const issorted_options& o)
{
    // Each lookup calls its last argument when the class is not one of its own: dense first, then
    // sparse, then the switch for the remaining classes.
    frame::dispatch_dense(
        a->type, [&](auto t) { run<class_code_v<typename decltype(t)::type>>(a, out, o); },
        [&] {
            frame::dispatch_sparse(
                a->type, [&](auto t) { run<sparse_code<typename decltype(t)::type>::value>(a, out, o); },
                [&] {
                    switch (a->type) {
                    case tc_string: return run<tc_string>(a, out, o);
                    // Cells are judged as strings, in byte order; the converted array is a
                    // temporary that lives until run returns.
                    case tc_cell: return run<tc_string>(internal::cell_as_string_mat(a), out, o);
                    case tc_datetime: return run<tc_datetime>(a, out, o);
                    case tc_duration: return run<tc_duration>(a, out, o);
                    default: frame::user_error(frame::msg::unsupported_input);
                    }
                });
        });
}

} // namespace
} // namespace zenvol
