#include "frame/predicate.hpp"

namespace zenvol {
namespace {

bool is_cell_of_chars(const zo_obj& a);

ZV_REGISTER(iscellstr, R"(
iscellstr 判断输入是否是字符矩阵构成的元胞数组。
    TF = iscellstr(S) 当 S 为元胞数组且每个元素都是字符数组时返回逻辑值 1 (true)，
        否则返回 0 (false)。空元胞数组返回 1 (true)。
)");

void builtin_iscellstr(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return is_cell_of_chars(a); });
}

// Only the elements' class counts: any char array, of any shape, is text here.
bool is_cell_of_chars(const zo_obj& a)
{
    if (a.type != tc_cell)
        return false;
    for (const W& e : a.get<cell_array>())
        if (e->type != tc_char)
            return false;
    return true;
}

} // namespace
} // namespace zenvol
