// celldisp: the contents of a cell array on the console, nested cells included.
#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/display.hpp"

namespace zenvol {

namespace {

const frame::help_text help_celldisp{R"(
celldisp 递归地将元胞数组显示在命令行窗口。

    celldisp(C) 递归地显示元胞数组 C 的内容，逐个元素给出详细信息；每个元素
    前有它的标签，如 {2,1}{1,3}，即外层元胞的下标后接内层元胞的下标。

    celldisp(C, NAME) 以 NAME 作为各元素标签的显示名称，如 NAME{2,1}。

示例：
    C = {1, 'ab'; {2}, []};
    celldisp(C, 'C')
)"};

} // namespace

// The help text is registered before the function.
ZV_HELP(celldisp, help_celldisp);
void builtin_celldisp(Ins& in, Outs& out);
ZV_BUILTIN(celldisp);

namespace {

void celldisp_show(const V& cell, const std::string& name);

} // namespace

void builtin_celldisp(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, frame::unbounded, 1);
    if (in[0]->type != tc_cell)
        frame::user_error(cellstruct_msg::celldisp_cell);
    std::string name;
    if (in.size() == 2) {
        try {
            name = in[1]->as_string();
        } catch (const std::invalid_argument&) {
            frame::user_error(cellstruct_msg::celldisp_name);
        }
    }
    celldisp_show(in[0], name);
}

namespace {

// One cell being walked: its elements in column-major order, and the length
// of the label prefix of its elements.
struct level {
    V cell;
    long rows;
    long count;
    long next;
    std::size_t prefix;
};

// Walks depth first with a stack of its own, so that however deep cells
// nest the walk needs no deeper call stack. Columns beyond the second
// dimension are folded into the column number.
void celldisp_show(const V& cell, const std::string& name)
{
    std::string prefix = name;
    std::vector<level> stack;
    auto enter = [&](const V& c) {
        const auto& a = c->get<cell_array>();
        stack.push_back(level{c, a.rows(), a.numel(), 0, prefix.size()});
    };
    enter(cell);
    while (!stack.empty()) {
        level& top = stack.back();
        if (top.next == top.count) {
            stack.pop_back();
            continue;
        }
        const long k = top.next++;
        prefix.resize(top.prefix);
        const long row = k % top.rows + 1;
        const long col = k / top.rows + 1;
        const W& e = top.cell->get<cell_array>()[k];
        const std::string subscripts = sprintf_to_string("{%ld,%ld}", row, col);
        if (e->type == tc_cell) {
            prefix += subscripts;
            enter(e);
        } else {
            write_to_cout(prefix + subscripts + " =\n" + internal::obj2str(e, -1));
        }
    }
}

} // namespace
} // namespace zenvol
