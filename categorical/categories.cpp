/*
 * Answers categories(A) by copying the payload's category list, without its reserved first entry,
 * into a k-by-1 cell of char rows.
 */
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(categories, R"(
categories 分类数组中的类别列表。
    C = categories(A) 以字符向量元胞列向量返回分类数组 A 的类别名称，按类别的顺序
        排列，也列出没有元素的类别。没有类别时 C 为 0×1 元胞数组。
)");

void builtin_categories(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::categories_arg);
    const auto& names = a.category_names();
    // Entry 0 is the reserved one: a list of 4 gives k = 3 and reads entries 1 to 3. An empty list
    // must not give -1.
    const long k = names.empty() ? 0 : static_cast<long>(names.size()) - 1;
    auto c = std::make_shared<cell_array>(dim_vec{k, 1}, W());
    for (long i = 0; i < k; ++i)
        (*c)[i] = category_char_row(names[static_cast<std::size_t>(i + 1)]);
    frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
}

} // namespace
} // namespace zenvol
