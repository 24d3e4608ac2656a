#include <charconv>
#include <cmath>

#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(int2str, R"(
int2str 将整数转换为字符。
    chr = int2str(N) 将 N 视为整数矩阵，并将其转换为表示这些整数的字符数组。
    N 中的浮点值在转换前舍入为最接近的整数（.5 远离零舍入）。
    N 的每一行成为结果的一行，各列右对齐，列间至少隔两个空格。
    示例：
        int2str(2.5)        % 返回 '3'
        int2str([1 -20; 300 4])
)");

template <class S> void int2str_text(const matrix<S>& n, matrix<std::string>& texts);
template <class S> void int2str_text(const sparse_matrix<S>& n, matrix<std::string>& texts);
void int2str_assemble(zo_obj& result, const matrix<std::string>& texts);

void builtin_int2str(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& n = *in[0];
    matrix<std::string> texts;
    auto refuse = [] { frame::user_error("输入的类型不正确。"); };
    if (is_sparse_code(n.type))
        frame::dispatch_sparse(
            n.type, [&](auto s) { int2str_text(n.get<sparse_matrix<typename decltype(s)::type>>(), texts); }, refuse);
    else
        frame::dispatch_dense(
            n.type, [&](auto s) { int2str_text(n.get<matrix<typename decltype(s)::type>>(), texts); }, refuse);
    int2str_assemble(*out[0], texts);
}

template <class I> std::string integer_text(I v)
{
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// An integer-valued double in all its digits, with the number texts of the
// whole system: 'nan' whatever its sign bit, 'inf', '-inf', and '-0' for a
// value that rounds to negative zero.
std::string rounded_text(double r)
{
    if (std::isnan(r))
        return "nan";
    if (std::isinf(r))
        return r > 0 ? "inf" : "-inf";
    if (r == 0)
        return std::signbit(r) ? "-0" : "0";
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0).ptr);
}

// Floating values are rounded in their own precision; integers print exactly;
// char bytes count -128..127.
template <class S> std::string element_text(const S& v)
{
    if constexpr (is_complex_v<S> || std::is_floating_point_v<S>)
        return rounded_text(static_cast<double>(rules::round_half_away(rules::real_part(v))));
    else if constexpr (std::is_same_v<S, char> || std::is_same_v<S, logical>)
        return integer_text(static_cast<int>(rules::to_floating<double>(v)));
    else
        return integer_text(v);
}

// One row of texts per row of N; the pages of an N-d array follow as further columns.
template <class S> void int2str_text(const matrix<S>& n, matrix<std::string>& texts)
{
    const dim_vec& d = n.dims();
    texts.resize(dim_vec{d[0], dims_product(dim_vec(d.begin() + 1, d.end()))});
    for (long k = 0; k < n.numel(); ++k)
        texts[k] = element_text(n[k]);
}

template <class S> void int2str_text(const sparse_matrix<S>& n, matrix<std::string>& texts)
{
    texts.resize(dim_vec{n.rows(), n.cols()});
    std::fill(texts.begin(), texts.end(), std::string("0"));
    for (long c = 0; c < n.cols(); ++c)
        for (long k = n.jc()[c]; k < n.jc()[c + 1]; ++k)
            texts[n.ir()[k] + c * n.rows()] = element_text(n.pr()[k]);
}

// Column 0 right-justified to its widest text; every further column to the
// widest text of all of them, plus two blanks.
void int2str_assemble(zo_obj& result, const matrix<std::string>& texts)
{
    const long rows = texts.rows(), cols = texts.cols();
    if (rows == 0 || cols == 0) {
        result = zo_obj(tc_char, nullptr);
        return;
    }
    long a = 0, b = 0;
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r) {
            long len = static_cast<long>(texts[r + c * rows].size());
            (c == 0 ? a : b) = std::max(c == 0 ? a : b, len);
        }
    const long e = std::max(a, b) + 2;
    const long width = a + (cols - 1) * e;
    auto chars = std::make_shared<matrix<char>>(dim_vec{rows, width}, ' ');
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < cols; ++c) {
            const std::string& t = texts[r + c * rows];
            long end = c == 0 ? a : a + c * e;
            for (long j = 0; j < static_cast<long>(t.size()); ++j)
                (*chars)[r + (end - static_cast<long>(t.size()) + j) * rows] = t[static_cast<std::size_t>(j)];
        }
    result = zo_obj(tc_char, std::move(chars));
}

} // namespace
} // namespace zenvol
