/*
 * Drops categories from a categorical array and renumbers the rest. Without a list of names it
 * marks the categories no element uses; with one it marks those named. Both routes share the final
 * pass, which closes the gaps in the name list and builds the code map applied to the elements.
 */
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(removecats, R"(
removecats 从分类数组中删除类别。
    B = removecats(A) 删除 A 中没有元素的类别。
    B = removecats(A,oldcats) 删除 oldcats 所列的类别；属于这些类别的元素成为未定义。
        不是 A 的类别的名称被忽略。
    示例：
        A = categorical(["pumpkin" "carrot" "cucumber"]);
        B = removecats(A, 'carrot')    % 类别 cucumber, pumpkin；carrot 元素为 <undefined>
)");

void builtin_removecats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_argument_categorical);
    if (frame::is_void_placeholder(*out[0]))
        frame::user_error(categorical_msg::removecats_void);
    const std::vector<std::string>& list = a.category_names();
    const matrix<int64>& codes = a.codes();
    const int64 size = static_cast<int64>(list.size());
    std::vector<bool> marked(list.size(), false);
    if (in.size() == 1) {
        // Everything but the undefined slot at position 0 starts as unused, and the codes found in
        // the data then clear their marks. The offset is 0 for an empty list, where begin() + 1
        // would be out of range.
        std::fill(marked.begin() + (list.empty() ? 0 : 1), marked.end(), true);
        for (int64 c : codes)
            if (c >= 0 && c < size)
                marked[static_cast<std::size_t>(c)] = false;
        if (list.size() <= 1 || std::find(marked.begin(), marked.end(), true) == marked.end()) {
            frame::write_result(out, 0, *in[0]);
            return;
        }
    } else {
        std::vector<std::string> oldcats;
        try {
            oldcats = internal::as_string_vector(in[1], true);
        } catch (const std::exception&) {
            frame::user_error(categorical_msg::oldcats_class);
        }
        validate_category_names(oldcats, drop_duplicates, "oldcats");
        for (int64 c : text_to_category_codes(oldcats, list))
            if (c > 1)
                marked[static_cast<std::size_t>(c - 1)] = true;
        if (oldcats.empty()) {
            frame::write_result(out, 0, *in[0]);
            return;
        }
    }
    std::vector<std::string> names;
    // Entries of removed categories keep the initial 0, which makes their elements undefined.
    std::vector<int64> map(list.size(), 0);
    int64 removed = 0;
    // Removing code 1 out of 1 to 3 gives the map 0, 0, 1, 2: the later categories each move down
    // by one.
    for (std::size_t c = 0; c < list.size(); ++c) {
        if (c > 0 && marked[c]) {
            ++removed;
            continue;
        }
        map[c] = static_cast<int64>(c) - removed;
        names.push_back(list[c]);
    }
    zo_obj b = make_categorical_from_list(a.dims(), names, categorical_type(a), false);
    remap_codes(codes, map, b.get<categorical>().codes().data());
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
