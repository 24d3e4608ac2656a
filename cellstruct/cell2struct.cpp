/*
 * Builds one structure from a cell that is a single row or column, pairing element k with field
 * name k. The checks on types, dimension, count and shape come before the structure is made, so a
 * call they refuse leaves the output untouched. The dimension only decides which side holds the
 * fields and which must be 1.
 */
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(cell2struct, "\ncell2struct 将元胞数组转化为结构体。\n\n"
                         "    S = cell2struct(C, FIELDS, DIM) 沿维度 DIM 把元胞数组 C 的元素作为字段值，\n"
                         "    FIELDS 为字段名组成的元胞数组，须满足 size(C, DIM) == numel(FIELDS)。\n"
                         "    不支持结构体数组：只接受 DIM 为 2 时 1×N 的 C 和 DIM 为 1 时 M×1 的 C，\n"
                         "    两者都生成 1×1 结构体。\n\n"
                         "示例：\n    s = cell2struct({1, 2, 3}, {'x', 'y', 'z'}, 2)\n");

void builtin_cell2struct(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, frame::unbounded, 1);
    if (in[0]->type != tc_cell)
        frame::user_error(cellstruct_msg::c2s_cell);
    long dim = 0;
    try {
        dim = in[2]->as_int();
    } catch (const std::invalid_argument&) {
        frame::user_error(cellstruct_msg::c2s_dim_integer);
    }
    if (dim != 1 && dim != 2)
        frame::user_error(cellstruct_msg::c2s_dim_value);
    if (in[1]->type != tc_cell)
        frame::user_error(cellstruct_msg::c2s_fields);
    const auto& c = in[0]->get<cell_array>();
    const auto& fields = in[1]->get<cell_array>();
    // The count is tested before the shape: a 2×3 cell with three names and dim 2 passes here and
    // is refused by the row test below.
    if (fields.numel() != (dim == 1 ? c.rows() : c.cols()))
        frame::user_error(cellstruct_msg::c2s_count);
    std::vector<std::string> names;
    for (const W& f : fields) {
        try {
            names.push_back(f->as_string());
        } catch (const std::invalid_argument&) {
            frame::user_error(cellstruct_msg::c2s_fields);
        }
    }
    if (dim == 1 && c.cols() != 1)
        frame::user_error(cellstruct_msg::c2s_column);
    if (dim == 2 && c.rows() != 1)
        frame::user_error(cellstruct_msg::c2s_row);
    auto s = std::make_shared<structure>();
    // The other side is known to be 1 here, so the linear index k is the row or the column number
    // alike.
    for (std::size_t k = 0; k < names.size(); ++k)
        s->set_field(names[k], c[static_cast<long>(k)], true);
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    frame::write_result(out, 0, zo_obj(tc_struct, std::move(s)));
}

} // namespace zenvol
