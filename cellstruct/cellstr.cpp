#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(cellstr, "\ncellstr 转换为字符向量元胞数组。\n\n"
                     "    C = cellstr(A) 将 A 转换为字符向量元胞数组。\n"
                     "    A 为字符矩阵时，每一行去掉尾部空白后成为一个元胞。\n\n"
                     "示例：\n    cellstr(['asd'; 'zxc'])\n");

namespace {

void trim_trailing_whitespace(std::string& text)
{
    static const std::string blanks(" \t\n\r\f\v");
    const std::size_t last = text.find_last_not_of(blanks);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

// A char row of the text up to its first zero byte.
W char_row_of(const std::string& text) { return std::make_shared<zo_obj>(text.c_str(), tc_char); }

void cellstr_convert(const zo_obj& a, zo_obj& r)
{
    r.reset(tc_cell, false);
    r.copy_on_write();
    auto& c = r.get<cell_array>();
    if (a.type == tc_char) {
        const auto& m = a.get<matrix<char>>();
        if (m.numel() == 0) {
            c.resize(dim_vec{1, 1});
            *c[0] = zo_obj(tc_char, new matrix<char>(0, 0));
            return;
        }
        if (m.ndims() > 2)
            frame::user_error(cellstruct_msg::char_nd);
        const long rows = m.rows(), cols = m.cols();
        c.resize(dim_vec{rows, 1});
        for (long i = 0; i < rows; ++i) {
            std::string text(static_cast<std::size_t>(cols), ' ');
            for (long j = 0; j < cols; ++j)
                text[static_cast<std::size_t>(j)] = m[j * rows + i];
            trim_trailing_whitespace(text);
            c[i] = char_row_of(text);
        }
    } else if (a.type == tc_cell) {
        const auto& in = a.get<cell_array>();
        for (const W& e : in)
            if (e->type != tc_char && !(e->type == tc_string && e->base()->is_scalar()))
                frame::user_error(cellstruct_msg::cellstr_elements);
        c.resize(in.dims());
        for (long i = 0; i < in.numel(); ++i) {
            if (in[i]->type == tc_string)
                c[i] = char_row_of(in[i]->as_string());
            else
                *c[i] = *in[i];
        }
    } else if (a.type == tc_string) {
        const auto& s = a.get<matrix<std::string>>();
        c.resize(s.dims());
        for (long i = 0; i < s.numel(); ++i)
            c[i] = char_row_of(s[i]);
    }
}

} // namespace

// The output is reset to an empty cell before the content errors.
void builtin_cellstr(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, frame::unbounded, 1);
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    cellstr_convert(*in[0], *out[0]);
}

} // namespace zenvol
