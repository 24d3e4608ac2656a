/*
 * Turns a structure array into a cell array of its field values by filling a two-dimensional cell
 * in fieldnames order and then reshaping it to the structure's own dimensions.
 */
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(struct2cell, "\nstruct2cell 将结构体转化为元胞数组。\n\n"
                         "    C = struct2cell(S) 返回由 S 各字段的值复制而成的元胞数组，不含字段名。\n"
                         "    字段名可由 fieldnames 按相同顺序得到：C 的第 i 行对应第 i 个字段名。\n\n"
                         "示例：\n    s.x = 1; s.y = 'a';\n    c = struct2cell(s)   % 2×1 元胞数组\n");

// Row i of the F-by-N cell holds field i of every element; the cell then
// takes the shape F, d1, d2, ...
void builtin_struct2cell(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    if (in[0]->type != tc_struct)
        frame::user_error(cellstruct_msg::first_not_struct);
    const auto& s = in[0]->get<structure>();
    const long f = s.nfields();
    const long n = s.numel();
    auto* c = new cell_array(dim_vec{f, n}, W());
    zo_obj r(tc_cell, c);
    for (long i = 0; i < f; ++i) {
        const matrix<W>& table = s.get_field_table(s.fieldnames()[static_cast<std::size_t>(i)]);
        // Storage is column-major with f rows: with f = 2, field 0 of element 1 lands at index 2.
        for (long j = 0; j < n; ++j)
            (*c)[j * f + i] = make_value(*table[j]);
    }
    dim_vec d{f};
    d.insert(d.end(), s.dims().begin(), s.dims().end());
    // Trailing ones go, but two dimensions stay: two fields of a 1x1 structure give {2,1,1}, cut
    // to 2x1, while a 1x3 structure keeps 2x1x3.
    while (d.size() > 2 && d.back() == 1)
        d.pop_back();
    c->reshape(d);
    frame::write_result(out, 0, std::move(r));
}

} // namespace zenvol
