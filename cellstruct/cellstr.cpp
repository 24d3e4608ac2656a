/*
 * Turns char, string or cell input into a cell array of character data. The type of the input
 * selects the branch: a char matrix yields one element per row, while a string array or a cell
 * keeps its shape. Char rows and strings both pass through char_row_of, so they share its handling
 * of zero bytes and empty text.
 */
#include <algorithm>
#include <vector>

#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(cellstr, "\ncellstr 转换为字符向量元胞数组。\n\n"
                     "    C = cellstr(A) 将 A 转换为字符向量元胞数组。\n"
                     "    A 为字符矩阵时，每一行去掉尾部空白后成为一个元胞。\n\n"
                     "示例：\n    cellstr(['asd'; 'zxc'])\n");

namespace {

// A zero byte does not count as blank; it survives the trimming and is cut by char_row_of.
bool is_cellstr_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A char row of the bytes up to the first zero byte, 0x0 when that leaves none.
W char_row_of(const char* bytes, long n)
{
    // Without a zero byte find returns the end and n stays the same; for the bytes a, b, zero, c
    // it drops from 4 to 2.
    n = static_cast<long>(std::find(bytes, bytes + n, '\0') - bytes);
    if (n == 0)
        return make_value_of<matrix<char>>(tc_char);
    return cellstruct::char_row(bytes, n);
}

// Each row of the char matrix, trailing blanks dropped, goes straight into
// its element: one pass over the row, no text in between.
void cellstr_rows(const matrix<char>& m, cell_array& c)
{
    const long rows = m.rows(), cols = m.cols();
    // One buffer serves all rows, since each row overwrites it in full.
    std::vector<char> row(static_cast<std::size_t>(cols));
    for (long i = 0; i < rows; ++i) {
        long len = 0;
        for (long j = 0; j < cols; ++j) {
            const char x = m[j * rows + i];
            row[static_cast<std::size_t>(j)] = x;
            // len ends one past the last non-blank, so inner blanks stay: "a b  " gives 3. A row
            // of blanks gives 0 and becomes an empty element.
            if (!is_cellstr_blank(x))
                len = j + 1;
        }
        c[i] = char_row_of(row.data(), len);
    }
}

void cellstr_convert(const zo_obj& a, zo_obj& r)
{
    r.reset(tc_cell, false);
    if (a.type == tc_char) {
        const auto& m = a.get<matrix<char>>();
        // Needs its own branch: a matrix without rows would otherwise give a cell without elements
        // instead of one empty text.
        if (m.numel() == 0) {
            r = zo_obj(tc_cell, make_payload<cell_array>(dim_vec{1, 1}, make_value_of<matrix<char>>(tc_char)));
            return;
        }
        if (m.ndims() > 2)
            frame::user_error(cellstruct_msg::char_nd);
        // The elements start as null pointers, and cellstr_rows must set every one.
        auto c = make_payload<cell_array>(dim_vec{m.rows(), 1}, W());
        cellstr_rows(m, *c);
        r = zo_obj(tc_cell, std::move(c));
    } else if (a.type == tc_cell) {
        const auto& in = a.get<cell_array>();
        // Everything is checked before copying starts, so the loop below can take entry 0 of a
        // string element without testing its size.
        for (const W& e : in)
            if (e->type != tc_char && !(e->type == tc_string && e->base()->is_scalar()))
                frame::user_error(cellstruct_msg::cellstr_elements);
        auto c = make_payload<cell_array>(in.dims(), W());
        for (long i = 0; i < in.numel(); ++i) {
            if (in[i]->type == tc_string) {
                const std::string& t = in[i]->get<matrix<std::string>>()[0];
                (*c)[i] = char_row_of(t.data(), static_cast<long>(t.size()));
            } else {
                (*c)[i] = make_value(*in[i]);
            }
        }
        r = zo_obj(tc_cell, std::move(c));
    } else if (a.type == tc_string) {
        const auto& s = a.get<matrix<std::string>>();
        auto c = make_payload<cell_array>(s.dims(), W());
        // Strings keep their trailing blanks; only rows of a char matrix are trimmed.
        for (long i = 0; i < s.numel(); ++i)
            (*c)[i] = char_row_of(s[i].data(), static_cast<long>(s[i].size()));
        r = zo_obj(tc_cell, std::move(c));
    }
}

} // namespace

// The output is reset to an empty cell before the content errors.
void builtin_cellstr(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, frame::unbounded, 1);
    // cellstr_convert writes into an existing object, so the slot must hold one first.
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    cellstr_convert(*in[0], *out[0]);
}

} // namespace zenvol
