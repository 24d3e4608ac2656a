/*
 * Joins texts side by side, with one routine for each kind of result: a char matrix, a string
 * array or a cell. strcat_result_kind looks at all arguments first, refuses mixtures that cannot
 * be joined and picks the routine. The char routine lines up rows and columns of characters, while
 * the other two bring their operands to one container type and join element by element, using a
 * 1-by-1 operand for every element.
 */
#include <string>
#include <vector>

#include "concat/concat.hpp"
#include "frame/frame.hpp"
#include "text/team_strings.hpp"
#include "text/text_functions.hpp"
#include "zenvol/cell.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(strcat, R"(
strcat 水平连接文本。
    S = strcat(S1, ..., SN) 水平连接各个文本，不删除任何空白。
    参数为字符数组（或作为字符代码的数值）时结果为字符数组，单行的参数在每一行重复。
    有参数为字符向量元胞数组时逐个元胞连接，有参数为字符串数组时逐个元素连接，
    标量参数用于每个元素；有字符串数组时结果为字符串数组，否则为元胞数组。
    示例：
        strcat('a ', 'b')
        strcat({'a', 'b'}, 'c')
        strcat(["x" "y"], '_1')
)");

namespace {

constexpr const char* bad_input = "输入必须为字符向量、字符向量元胞数组或字符串数组。";
constexpr const char* bad_sizes = "输入参数必须有相同大小，或为标量。";

enum class strcat_kind { chars, cells, strings };

// Arguments of this sort add no text, so the string and cell routines leave them out before
// comparing sizes. An empty string array still makes the result a string array, because the kind
// is chosen earlier.
bool is_empty_dense_or_string(const zo_obj& v)
{
    return (v.type == tc_string || frame::is_dense_class(v.type)) && v.base()->is_empty();
}

// Strings win over cells and cells over chars, wherever they stand in the list. Chars change
// nothing and go with every kind.
strcat_kind strcat_result_kind(const Ins& in)
{
    strcat_kind kind = strcat_kind::chars;
    bool number_seen = false;
    for (const V& v : in) {
        if (is_real_number_code(v->type)) {
            // Together with the number_seen test below this refuses numbers beside strings or
            // cells of char vectors in either order: here the number comes second, there it comes
            // first.
            if (kind != strcat_kind::chars)
                frame::user_error(bad_input);
            number_seen = true;
        } else if (v->type != tc_char) {
            if (number_seen || !(is_empty_dense_or_string(*v) || internal::isCharArrayOrStringArrayOrCharCellArray(v)))
                frame::user_error(bad_input);
            if (v->type == tc_string)
                kind = strcat_kind::strings;
            else if (v->is_cell_of_char_vector() && kind != strcat_kind::strings)
                kind = strcat_kind::cells;
        }
    }
    return kind;
}

// Works in two passes: the first settles the row count and total width, the second fills a matrix
// of that size from left to right.
void strcat_char(const Ins& in, zo_obj& result)
{
    long rows = in[0]->base()->rows(), width = 0;
    for (const V& v : in) {
        const payload_base& p = *v->base();
        const long r = p.rows();
        // A count of 0 or 1 gives way to a larger one; after that, each argument of several rows
        // must have the same number. Rows of 1, 3 and 1 give 3, while 2 and 3 are an error.
        if (r > rows && rows <= 1)
            rows = r;
        else if (r > 1 && rows > 1 && r != rows)
            frame::user_error("输入参数必须有相同行数，或为单行。");
        // An empty argument adds no width, but its row count has still taken part above.
        if (!p.is_empty())
            width += p.cols();
    }
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, width});
    long col = 0;
    for (const V& v : in) {
        if (v->base()->is_empty())
            continue;
        // Numbers become the characters with those codes; 65 gives 'A'.
        const W chars = internal::matrix_numeric_cast(v, tc_char);
        const auto& c = chars->get<matrix<char>>();
        if (c.rows() == 1) {
            // Columns lie one after another in memory, so repeating a single row means filling
            // each column with one character. With 3 rows, column 2 starts at index 6.
            for (long k = 0; k < c.cols(); ++k)
                std::fill_n(m->data() + (col + k) * rows, rows, c[k]);
        } else {
            blt<char, char>(*m, 0, col, c);
        }
        col += c.cols();
    }
    result = zo_obj(tc_char, std::move(m));
}

// The size of the operands that are not 1-by-1 (they must agree, and be
// two-dimensional: the result is a matrix); 1-by-1 when there is none.
dim_vec operand_size(const std::vector<W>& operands)
{
    std::vector<dim_vec> dims;
    for (const W& o : operands) {
        // Sizes of 1-by-1 operands are collected too; common_size sorts them out.
        dims.push_back(o->base()->dims());
        if (dims.back().size() > 2)
            frame::user_error(bad_sizes);
    }
    return common_size(dims, bad_sizes);
}

void strcat_string(const Ins& in, zo_obj& result)
{
    std::vector<W> operands;
    for (const V& v : in) {
        if (is_empty_dense_or_string(*v))
            continue;
        // After this step every operand holds a matrix of strings, which the get calls below
        // require. The const cast only fits the list's element type, as operands are just read.
        if (v->type == tc_char)
            operands.push_back(internal::char_as_string_mat(v));
        else if (v->type == tc_cell)
            operands.push_back(internal::cell_as_string_mat(v));
        else
            operands.push_back(std::const_pointer_cast<zo_obj>(v));
    }
    // All arguments were empty, so there is no size to derive and the result is a string value
    // without a payload.
    if (operands.empty()) {
        result = zo_obj(tc_string, nullptr);
        return;
    }
    auto m = std::make_shared<matrix<std::string>>(operand_size(operands));
    const long n = m->numel();
    std::vector<const matrix<std::string>*> sources;
    for (const W& o : operands)
        sources.push_back(&o->get<matrix<std::string>>());
    // Each element is joined in the thread's scratch, which keeps its room
    // from one element to the next, and written once at its full length.
    texts::make_each_string(m->data(), n, texts_per_thread, texts::text_cost::cheap,
                            [&](long j, std::string& s) -> std::string_view {
        s.clear();
        // A single text is used for each j: ["x" "y"] with '_1' gives "x_1" and "y_1".
        for (const matrix<std::string>* t : sources)
            s += (*t)[t->numel() == 1 ? 0 : j];
        return s;
    });
    result = zo_obj(tc_string, std::move(m));
}

// Joins element j of each operand with horzcat_entry, so {'a', 'b'} and 'c' give {'ac', 'bc'}. A
// char argument is first wrapped as a cell.
void strcat_cell(const Ins& in, zo_obj& result)
{
    std::vector<W> operands;
    for (const V& v : in) {
        if (is_empty_dense_or_string(*v))
            continue;
        operands.push_back(v->type == tc_char ? internal::char_as_cell(v) : std::const_pointer_cast<zo_obj>(v));
    }
    auto c = std::make_shared<cell_array>(operand_size(operands));
    // The result shares this cell array, so the elements stored through c in the loop appear in
    // it.
    result = zo_obj(tc_cell, c);
    for (long j = 0; j < c->numel(); ++j) {
        Ins row;
        for (const W& o : operands) {
            const auto& cells = o->get<cell_array>();
            row.push_back(cells[cells.numel() == 1 ? 0 : j]);
        }
        // A new slot for each element, since the cell keeps the object it holds.
        Outs slot{std::make_shared<zo_obj>()};
        horzcat_entry(row, slot);
        (*c)[j] = slot[0];
    }
}

} // namespace

void builtin_strcat(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    zo_obj result;
    switch (strcat_result_kind(in)) {
    case strcat_kind::chars: strcat_char(in, result); break;
    case strcat_kind::strings: strcat_string(in, result); break;
    case strcat_kind::cells: strcat_cell(in, result); break;
    }
    frame::write_result(out, 0, std::move(result));
}

} // namespace zenvol
