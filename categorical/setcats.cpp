/*
 * Replaces the categories of a categorical array and recodes its elements by name. The old names
 * are looked up in the new ones, which gives a map from old code to new code, and the elements are
 * translated through it. The result is built as plain, whatever the type of the input.
 */
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(setcats, R"(
setcats 设置分类数组中的类别。
    B = setcats(A,newcats) 以 newcats 作为 B 的类别。A 中类别名称在 newcats 中的元素
        保留其类别，其他元素成为未定义。B 总是既非有序也不受保护。
)");

void builtin_setcats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_input_categorical);
    std::vector<std::string> newcats = internal::as_string_vector(in[1], true);
    validate_category_names(newcats, reject_duplicates, "newcats");
    const std::vector<std::string>& list = a.category_names();
    // Each old category is looked up once.
    std::vector<std::string> old(list);
    if (!old.empty())
        old[0].clear();
    std::vector<int64> map = text_to_category_codes(old, newcats);
    // Slot 0 is not a category, so code 0 must map to 0 whatever the lookup returned for it.
    if (!map.empty())
        map[0] = 0;
    zo_obj b = make_categorical_value(a.dims(), newcats, categorical::plain, {}, false);
    remap_codes(a.codes(), map, b.get<categorical>().codes().data());
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
