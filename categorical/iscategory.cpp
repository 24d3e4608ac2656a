/*
 * Reports which of the given names are categories of a categorical array, by looking up one code
 * per name and writing a logical array shaped after the names argument.
 */
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(iscategory, R"(
iscategory 确定输入是否为类别的名称。
    tf = iscategory(A,catnames) 对 catnames 中的每个名称，当它是分类数组 A 的类别时
        返回逻辑值 1 (true)，否则返回 0 (false)。catnames 可以是字符向量、字符数组
        （每行一个名称）、字符串数组或字符向量元胞数组；tf 与 catnames 的名称一一对应。
        名称按原样比较，不删除空白。
)");

void builtin_iscategory(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::iscategory_args);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error(categorical_msg::iscategory_names);
    std::vector<std::string> names = internal::as_string_vector(in[1], true);
    validate_category_names(names, names_only, "CATEGORIES");
    // One answer per name: a char array gives one per row.
    auto* r = new matrix<logical>(internal::getTextDimVec(in[1]), false);
    // The result starts out false and both lengths bound the loop, so neither side is overrun if
    // they differ. get_code returns -1 for a name that is not a category.
    for (std::size_t k = 0; k < names.size() && static_cast<long>(k) < r->numel(); ++k)
        (*r)[static_cast<long>(k)] = a.get_code(names[k]) != -1;
    frame::write_result(out, 0, zo_obj(tc_logical, r));
}

} // namespace
} // namespace zenvol
