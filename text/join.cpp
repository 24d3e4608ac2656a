/*
 * Joins the texts of an array along one dimension, placing a delimiter between neighbours. The
 * arguments are parsed into one structure that settles the dimension and checks the delimiter's
 * shape against the texts. Input with nothing to join along that dimension is returned as it is.
 * Otherwise texts and delimiters are read as flat column-major lists and joined run by run, and
 * the result is a cell array for cell input and a string array for the rest.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(join, R"(
join 沿一个维度合并文本。
    NEWSTR = join(STR) 沿最后一个大小不为 1 的维度合并字符串数组或字符向量元胞数组的文本，
    相邻文本之间加一个空格；该维度的大小变为 1。
    NEWSTR = join(STR, DELIMITER) 用 DELIMITER 分隔；DELIMITER 可以是一个文本，也可以为
    每个间隔各给一个文本（该维度上的大小比 STR 少 1）。
    NEWSTR = join(STR, DIM) 或 join(STR, DELIMITER, DIM) 沿第 DIM 维合并。
    示例：
        join({'a' 'b' 'c'})
        join({'a' 'b'; 'c' 'd'}, '-', 1)
)");

namespace {

constexpr const char* bad_dimension = "维度参数必须是处于索引范围内的正整数标量。";
constexpr const char* bad_delimiter = "分隔符必须为文本。";
constexpr const char* bad_delimiter_dims = "分隔符维度无效。";

// Filled by parse_join_args. delimiter_dims stays empty unless has_delimiter is set.
struct join_args {
    dim_vec text_dims;
    long dim = 0; // 1-based; 0 when every size is 1 and none was given
    bool has_delimiter = false;
    dim_vec delimiter_dims;
};

// k counts from 1, and a dimension past the stored ones has size 1: {2,3} gives 1 for k = 3.
long size_along(const dim_vec& d, long k) { return k <= static_cast<long>(d.size()) ? d[static_cast<std::size_t>(k - 1)] : 1; }

long read_dimension(const V& v)
{
    long d = 0;
    // A value that cannot be converted gets the same message as one below 1.
    try {
        d = static_cast<long>(v->as_int());
    } catch (const std::exception&) {
        frame::user_error(bad_dimension);
    }
    if (d < 1)
        frame::user_error(bad_dimension);
    return d;
}

void parse_join_args(const Ins& in, join_args& a)
{
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_argument_text);
    a.text_dims = internal::getTextDimVec(in[0]);
    // With three arguments the order is fixed. With two, text is taken as the delimiter and
    // anything else as the dimension.
    if (in.size() == 3) {
        a.dim = read_dimension(in[2]);
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            frame::user_error(bad_delimiter);
        a.has_delimiter = true;
    } else if (in.size() == 2) {
        if (internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            a.has_delimiter = true;
        else
            a.dim = read_dimension(in[1]);
    }
    if (a.dim == 0) {
        // Scans backwards for the last size other than 1, so {2,3,1} gives dimension 2. A size of
        // 0 also qualifies. Testing k before lowering it ends the loop without letting the
        // unsigned index wrap.
        for (std::size_t k = a.text_dims.size(); k-- > 0;) {
            if (a.text_dims[k] != 1) {
                a.dim = static_cast<long>(k + 1);
                break;
            }
        }
    }
    if (!a.has_delimiter)
        return;
    a.delimiter_dims = internal::getTextDimVec(in[1]);
    const dim_vec& d = a.text_dims;
    const dim_vec& e = a.delimiter_dims;
    // A delimiter with no size above 1 is not tied to particular gaps, so its shape needs no
    // comparison. With no dimension to join along, the input is returned unchanged anyway.
    if (a.dim == 0 || std::none_of(e.begin(), e.end(), [](long s) { return s > 1; }))
        return;
    // n texts have n - 1 gaps: texts of {2,3} joined along dimension 2 need delimiters of {2,2}.
    if (e.size() != d.size() || size_along(d, a.dim) != size_along(e, a.dim) + 1)
        frame::user_error(bad_delimiter_dims);
    for (long k = 1; k <= static_cast<long>(d.size()); ++k)
        if (k != a.dim && size_along(d, k) != size_along(e, k))
            frame::user_error("暂不支持不同维度分隔符合并字符串。");
}

// Each run along dim becomes one text, a delimiter in every gap.
std::vector<std::string> join_texts(const std::vector<std::string>& texts, const std::vector<std::string>& delimiters,
                                    const dim_vec& d, long dim, dim_vec& result_dims)
{
    // before is the distance between neighbours along dim, and after is the number of blocks
    // behind it. For {2,3,4} and dim 2 they are 2 and 4, giving 8 joined texts.
    long before = 1, after = 1;
    for (long k = 1; k <= static_cast<long>(d.size()); ++k) {
        if (k < dim)
            before *= d[static_cast<std::size_t>(k - 1)];
        else if (k > dim)
            after *= d[static_cast<std::size_t>(k - 1)];
    }
    const long n = size_along(d, dim);
    result_dims = d;
    // dim must not exceed the number of entries in d; the caller returns early for larger ones.
    result_dims[static_cast<std::size_t>(dim - 1)] = 1;
    std::vector<std::string> result(static_cast<std::size_t>(before * after));
    // Runs without texts give empty strings; going on would read a first text that does not exist.
    if (n == 0)
        return result;
    for (long c = 0; c < after; ++c) {
        for (long b = 0; b < before; ++b) {
            std::string& r = result[static_cast<std::size_t>(b + c * before)];
            r = texts[static_cast<std::size_t>(b + c * before * n)];
            for (long j = 1; j < n; ++j) {
                // The delimiters have n - 1 entries along dim, so their blocks are shorter than
                // those of the texts. For {2,3} along dimension 2 with b = 1 and j = 2, the
                // delimiter is entry 3 and the text entry 5.
                const long gap = b + (j - 1) * before + c * before * (n - 1);
                r += delimiters[delimiters.size() == 1 ? 0 : static_cast<std::size_t>(gap)];
                r += texts[static_cast<std::size_t>(b + j * before + c * before * n)];
            }
        }
    }
    return result;
}

} // namespace

void builtin_join(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 3, 1, 1);
    join_args a;
    parse_join_args(in, a);
    const bool one_cell = in[0]->type == tc_cell && in[0]->base()->numel() == 1;
    // A dimension past the stored ones has size 1, so there is nothing to join. Leaving here also
    // guarantees join_texts a dim that is a valid index into the sizes.
    if (is_text_scalar(*in[0]) || one_cell || a.dim == 0 || static_cast<long>(a.text_dims.size()) < a.dim) {
        frame::write_result(out, 0, *in[0]);
        return;
    }
    std::vector<std::string> delimiters{" "};
    if (a.has_delimiter) {
        delimiters = read_texts(in[1], bad_delimiter);
        // join_texts indexes this list for every gap, so it must hold at least one entry. Parsing
        // lets an empty delimiter array through, as no size in it exceeds 1.
        if (delimiters.empty())
            frame::user_error(bad_delimiter_dims);
    }
    // A char array of several rows joins its rows like the texts of a string
    // array, and so gives a string array.
    const std::vector<std::string> texts = read_texts(in[0], text_msg::first_argument_text);
    dim_vec result_dims;
    std::vector<std::string> joined = join_texts(texts, delimiters, a.text_dims, a.dim, result_dims);
    const int kind = in[0]->type == tc_cell ? tc_cell : tc_string;
    internal::StdStringVec2ZoObj(std::move(joined), kind, out[0], result_dims);
}

} // namespace zenvol
