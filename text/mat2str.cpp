/*
 * Renders a two-dimensional array as the text of an expression. The builtin checks the argument
 * counts, then the class, then the shape, and reads the options last, so errors surface in that
 * order. One string then passes by reference through the writer chosen for the storage kind, and
 * the writers append element texts to it through shared helpers. Brackets and class names go round
 * the string once its elements are complete, and the finished bytes are copied into a char row.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "text/number_format.hpp"

namespace zenvol {

namespace {

ZV_REGISTER(mat2str, R"(
mat2str 将矩阵转换为文本表达式。
    chr = mat2str(A) 返回一个字符行向量，计算它可重建二维数组 A：同一行的元素以
    空格分隔，各行以分号分隔，非标量、非空数组外加方括号。浮点值写出 15 位有效数字。
    chr = mat2str(A, n) 写出 n 位有效数字。
    chr = mat2str(A, 'class') 和 chr = mat2str(A, n, 'class') 把文本包在 A 的类名中，
    使计算结果也具有 A 的类。
    A 可以为数值、逻辑、字符、字符串数组或稀疏矩阵。
    示例：
        mat2str([1 2;3 4])          % 返回 '[1 2;3 4]'
        mat2str(pi, 4)              % 返回 '3.142'
        mat2str(int8([1 -2]), 'class')
)");

constexpr const char* bad_class = "参数 1 必须为数值类型、字符、或字符串矩阵。";
constexpr const char* not_2d = "参数 1 必须为 2 维数据。";
constexpr const char* bad_mat2str_second = "参数 2 应该指定显示的精度或为 'class'";
constexpr const char* second_not_integer = "参数 2 需要为正整数标量。";
constexpr const char* bad_third = "参数 3 需要为 'class'。";
constexpr const char* bad_precision = "精度必须为正整数标量。";

bool mat2str_accepts(int code)
{
    return frame::is_dense_class(code) || code == tc_string || frame::is_sparse_class(code);
}

struct options {
    int precision = 15;
    bool with_class = false;
};

options read_options(const Ins& in);
template <class T> void write_dense(const matrix<T>& a, int code, const options& o, std::string& s);
template <class T> void write_sparse(const sparse_matrix<T>& a, int code, const options& o, std::string& s);

void builtin_mat2str(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 3, 1, 1);
    const zo_obj& a = *in[0];
    if (!mat2str_accepts(a.type))
        frame::user_error(bad_class);
    if (a.base()->ndims() != 2)
        frame::user_error(not_2d);
    const options o = read_options(in);
    std::string s;
    // Sparse objects hold a sparse_matrix, so they are split off before the branches that fetch a
    // matrix. String arrays get a direct call with std::string as element type and bypass
    // dispatch_dense.
    if (frame::is_sparse_class(a.type))
        frame::dispatch_sparse(
            a.type,
            [&](auto t) { write_sparse(a.get<sparse_matrix<typename decltype(t)::type>>(), a.type, o, s); }, [] {});
    else if (a.type == tc_string)
        write_dense(a.get<matrix<std::string>>(), a.type, o, s);
    else
        frame::dispatch_dense(
            a.type, [&](auto t) { write_dense(a.get<matrix<typename decltype(t)::type>>(), a.type, o, s); }, [] {});
    // Every byte, a NUL included: the text must rebuild the array.
    auto chars = std::make_shared<matrix<char>>(dim_vec{1, static_cast<long>(s.size())}, uninitialized);
    // The matrix was created uninitialized with s.size() columns, so this copy has to fill every
    // byte of it.
    std::memcpy(chars->data(), s.data(), s.size());
    frame::write_result(out, 0, zo_obj(tc_char, std::move(chars)));
}

// A std::invalid_argument from as_string counts as a mismatch, which lets the caller report its
// own message. The comparison is exact, so 'Class' does not match.
bool is_class_word(const zo_obj& v)
{
    try {
        return v.as_string() == "class";
    } catch (const std::invalid_argument&) {
        return false;
    }
}

options read_options(const Ins& in)
{
    options o;
    if (in.size() == 2) {
        try {
            o.precision = static_cast<std::int32_t>(in[1]->as_int());
        } catch (const std::invalid_argument&) {
            if (!is_class_word(*in[1]))
                frame::user_error(bad_mat2str_second);
            o.with_class = true;
        }
    } else if (in.size() == 3) {
        // With three arguments the order is fixed, precision then 'class', so a failed integer
        // read is an error at once and is reported ahead of a wrong third argument.
        try {
            o.precision = static_cast<std::int32_t>(in[1]->as_int());
        } catch (const std::invalid_argument&) {
            frame::user_error(second_not_integer);
        }
        if (!is_class_word(*in[2]))
            frame::user_error(bad_third);
        o.with_class = true;
    }
    // Runs after both branches, so mat2str(A, 0, 'x') reports the third argument and not the zero
    // precision. The default of 15 passes.
    if (o.precision < 1)
        frame::user_error(bad_precision);
    return o;
}

// ---- element texts ---------------------------------------------------------------------

void put_real(std::string& s, double x, int precision)
{
    char buf[numfmt::digits_room];
    s.append(buf, numfmt::write_significant(buf, x, precision));
}

// The imaginary part: "+1i*nan", "+1i*inf", "-1i*inf", or the part with a
// '+' when it is not below zero (-0 gives "+-0") and the letter i.
void put_imaginary(std::string& s, double v, int precision)
{
    // Non-finite parts are written as a product with 1i, since an i directly after nan or inf
    // would read as part of a name.
    if (std::isnan(v)) {
        s += "+1i*nan";
    } else if (std::isinf(v)) {
        s += v > 0 ? "+1i*inf" : "-1i*inf";
    } else {
        if (v >= 0)
            s += '+';
        put_real(s, v, precision);
        s += 'i';
    }
}

// The quoted text, its own quote characters doubled.
void put_quoted(std::string& s, const char* p, std::size_t n, char quote)
{
    s += quote;
    for (std::size_t k = 0; k < n; ++k) {
        s += p[k];
        // With the single quote as quote, it's becomes 'it''s'. The loop counts to n and does not
        // stop at a NUL, so zero bytes stay in the text.
        if (p[k] == quote)
            s += quote;
    }
    s += quote;
}

template <class T> void put_element(std::string& s, const T& v, int precision)
{
    // The order of the tests matters: logical is caught ahead of the integral test so that it is
    // written as a word and not as a number.
    if constexpr (std::is_same_v<T, std::string>) {
        put_quoted(s, v.data(), v.size(), '"');
    } else if constexpr (std::is_same_v<T, logical>) {
        s += v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        s.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    } else if constexpr (is_complex_v<T>) {
        put_real(s, static_cast<double>(v.real()), precision);
        put_imaginary(s, static_cast<double>(v.imag()), precision);
    } else {
        put_real(s, static_cast<double>(v), precision);
    }
}

void put_size(std::string& s, const char* head, long rows, long cols)
{
    s += head;
    s += std::to_string(rows) + "," + std::to_string(cols) + ")";
}

// The class name around the text; double, complex double and string never.
void wrap_in_class(std::string& s, int code)
{
    // Complex classes take the name of their real class: complex single is wrapped as single, and
    // complex double falls under the early return below.
    if (code == tc_complex_double)
        code = tc_double;
    if (code == tc_complex_single)
        code = tc_single;
    if (code == tc_double || code == tc_string)
        return;
    s = std::string(type_str(code)) + "(" + s + ")";
}

// ---- dense arrays ------------------------------------------------------------------------

// Char rows: each between single quotes, rows apart by ';', brackets for two
// rows or more; never a class name.
void write_chars(const matrix<char>& a, std::string& s)
{
    const long rows = a.rows(), cols = a.cols();
    if (a.is_empty()) {
        if (rows != 0 || cols != 0)
            put_size(s, "zeros(", rows, cols);
        else
            s = "''";
        return;
    }
    // put_quoted needs contiguous characters, but in column-major storage the characters of a row
    // lie rows apart. The buffer is reused because each pass overwrites all cols places.
    std::string row(static_cast<std::size_t>(cols), ' ');
    for (long i = 0; i < rows; ++i) {
        if (i > 0)
            s += ';';
        for (long j = 0; j < cols; ++j)
            row[static_cast<std::size_t>(j)] = a[i + j * rows];
        put_quoted(s, row.data(), row.size(), '\'');
    }
    if (rows >= 2)
        s = "[" + s + "]";
}

template <class T> void write_dense(const matrix<T>& a, int code, const options& o, std::string& s)
{
    if constexpr (std::is_same_v<T, char>) {
        write_chars(a, s);
        return;
    } else {
        const long rows = a.rows(), cols = a.cols();
        if (a.is_empty()) {
            if (code == tc_string)
                put_size(s, "strings(", rows, cols);
            else if (rows != 0 || cols != 0)
                put_size(s, "zeros(", rows, cols);
            else
                s = "[]";
        } else {
            for (long i = 0; i < rows; ++i) {
                if (i > 0)
                    s += ';';
                for (long j = 0; j < cols; ++j) {
                    if (j > 0)
                        s += ' ';
                    // Storage is column-major: [1 2;3 4] lies as 1, 3, 2, 4, so row 0 reads
                    // indexes 0 and 2 and gives "1 2".
                    put_element(s, a[i + j * rows], o.precision);
                }
            }
            if (!a.is_scalar())
                s = "[" + s + "]";
        }
        if (o.with_class)
            wrap_in_class(s, code);
    }
}

// ---- sparse arrays: sparse(rows, columns, values, m, n) ---------------------------------

template <class T> void write_sparse(const sparse_matrix<T>& a, int code, const options& o, std::string& s)
{
    const long m = a.rows(), n = a.cols();
    if (a.is_empty()) {
        if (m != 0 || n != 0) {
            std::string z;
            put_size(z, "zeros(", m, n);
            s = "sparse(" + z + ", " + z + ", " + z + ", " + std::to_string(m) + ", " + std::to_string(n) + ")";
        } else {
            s = "sparse([], [], [], 0, 0)";
        }
    } else {
        std::string r, c, v;
        // The entries of column k are those from jc()[k] up to but not including jc()[k + 1]. e
        // keeps counting across columns, so e > 0 puts a separator before each entry but the very
        // first.
        for (long k = 0; k < n; ++k)
            for (long e = a.jc()[k]; e < a.jc()[k + 1]; ++e) {
                if (e > 0) {
                    r += ';';
                    c += ';';
                    v += ';';
                }
                r += std::to_string(a.ir()[e] + 1);
                c += std::to_string(k + 1);
                put_element(v, a.pr()[e], o.precision);
            }
        // A lone entry needs no brackets. A 2-by-2 array without stored entries comes out as
        // sparse([], [], [], 2, 2).
        const bool one = a.nnz() == 1;
        auto list = [&](const std::string& t) { return one ? t : "[" + t + "]"; };
        // A 2-by-3 array with 5 at (2,1) and 7 at (1,3) has jc 0, 1, 1, 2 and ir 1, 0, which gives
        // sparse([2;1], [1;3], [5;7], 2, 3).
        s = "sparse(" + list(r) + ", " + list(c) + ", " + list(v) + ", " + std::to_string(m) + ", " +
            std::to_string(n) + ")";
    }
    // Sparse arrays do not go through wrap_in_class: the two single precision classes are named
    // here, empty arrays included, and other sparse classes get no wrapper.
    if (o.with_class && (code == tc_sparse_single || code == tc_sparse_complex_single))
        s = "single(" + s + ")";
}

} // namespace
} // namespace zenvol
