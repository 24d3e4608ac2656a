/*
 * Turns a scalar structure into a 1x2n cell row in which each field name is followed by its value,
 * in field order. A structure without fields gives a 1x0 cell.
 */
#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(namedargs2cell, "\nnamedargs2cell 将包含名称-值对组的结构体转换为元胞数组。\n\n"
                            "    C = namedargs2cell(S) 把有 n 个字段的 1×1 结构体 S 转换为名称与值交替排列的\n"
                            "    1×2n 元胞数组。\n\n"
                            "示例：\n    s.year = 2024; s.month = 8; s.day = 1;\n    c = namedargs2cell(s)\n");

void builtin_namedargs2cell(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, frame::unbounded, 1);
    if (in[0]->type != tc_struct || !in[0]->get<structure>().is_scalar())
        frame::user_error(cellstruct_msg::scalar_struct);
    const auto& s = in[0]->get<structure>();
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    zo_obj& r = *out[0];
    r.reset(tc_cell, false);
    r.copy_on_write();
    auto& c = r.get<cell_array>();
    const long n = s.nfields();
    c.resize(dim_vec{1, 2 * n});
    for (long k = 0; k < n; ++k) {
        const std::string& name = s.fieldnames()[static_cast<std::size_t>(k)];
        // Field k fills cells 2k and 2k+1, so field 1 goes to cells 2 and 3. The name replaces the
        // cell's pointer, while the value is assigned into the object already there, which needs
        // the resize above.
        c[2 * k] = cellstruct::char_row(name);
        *c[2 * k + 1] = *s.get_field(name);
    }
}

} // namespace zenvol
