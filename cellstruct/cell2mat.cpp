// cell2mat: the contents of a cell array joined into one array by cat.
#include "cellstruct/cellstruct.hpp"
#include "cellstruct/messages.hpp"
#include "concat/concat.hpp"
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(cell2mat, R"(
cell2mat 将元胞数组转换为基础数据类型的普通数组。

    A = cell2mat(C) 将元胞数组 C 的内容串联为一个普通数组 A。

    C 的所有元素必须具有相同的数据类型，A 也是该数据类型。同一列元胞中的内容
    必须有相同的列数，但不必有相同的行数；同一行元胞中的内容必须有相同的行数。

示例：
    C = {[1 2], 3; 4, [5 6]};
    A = cell2mat(C)
)");

namespace {

void check_elements(const cell_array& c);
void join_general(const cell_array& c, Outs& out);

} // namespace

void builtin_cell2mat(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, frame::unbounded, 1);
    if (in[0]->type != tc_cell)
        frame::user_error(cellstruct_msg::cell2mat_input);
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    const auto& c = in[0]->get<cell_array>();
    const long n = c.numel();
    if (n == 0) {
        frame::write_result(out, 0, zo_obj(tc_double, new matrix<double>(0, 0)));
        return;
    }
    check_elements(c);
    if (n == 1) {
        frame::write_result(out, 0, *c[0]);
        return;
    }
    if (c[0]->type == tc_function_handle)
        frame::user_error(cellstruct_msg::cell2mat_handles);
    // A row or a column of blocks is one call of cat, straight into slot 0.
    if (c.ndims() == 2 && (c.rows() == 1 || c.cols() == 1)) {
        Ins args{std::make_shared<zo_obj>(c.rows() == 1 ? 2.0 : 1.0)};
        args.insert(args.end(), c.begin(), c.end());
        builtin_cat(args, out);
        return;
    }
    join_general(c, out);
}

namespace {

void check_elements(const cell_array& c)
{
    const int t = c[0]->type;
    for (long k = 1; k < c.numel(); ++k)
        if (c[k]->type != t)
            frame::user_error(cellstruct_msg::cell2mat_classes);
    if (t == tc_object || t == tc_cell)
        frame::user_error(cellstruct_msg::cell2mat_nested);
}

// Collapses the last dimension of the cell first: the blocks at each position
// of the leading dimensions are joined along the last one, until one is left.
void join_general(const cell_array& c, Outs& out)
{
    dim_vec dims = c.dims();
    std::vector<W> blocks(c.begin(), c.end());
    while (!dims.empty()) {
        const auto d = static_cast<std::int64_t>(dims.size());
        const long f = dims.back();
        dims.pop_back();
        long e = 1;
        for (const long s : dims)
            e *= s;
        std::vector<W> joined(static_cast<std::size_t>(e));
        for (long g = 0; g < e; ++g) {
            Ins args{std::make_shared<zo_obj>(d)};
            for (long h = 0; h < f; ++h)
                args.push_back(blocks[static_cast<std::size_t>(g + h * e)]);
            Outs slot = frame::fresh_slots(1);
            builtin_cat(args, slot);
            joined[static_cast<std::size_t>(g)] = slot[0];
        }
        blocks = std::move(joined);
    }
    frame::write_result(out, 0, *blocks[0]);
}

} // namespace
} // namespace zenvol
