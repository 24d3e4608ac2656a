/*
 * Merges several categories of a categorical array into one and renumbers its elements. Names are
 * first looked up to find the listed categories; the checks on adjacency and on the new name
 * follow, and then a map from old to new codes drives both the new name list and the rewritten
 * codes. Position 0 of the category list belongs to undefined elements and is left out of merging.
 */
#include <cctype>

#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(mergecats, R"(
mergecats 合并分类数组中的类别。
    B = mergecats(A,oldcats) 将 oldcats 所列的类别合并为一个类别，以 oldcats 中的
        第一个名称命名。合并后的类别位于所列类别中编码最小者的位置，其余类别保持原有
        顺序。A 中属于所列类别的元素都属于合并后的类别。
    B = mergecats(A,oldcats,newcat) 将合并后的类别命名为 newcat。
    有序分类数组只能合并相邻的类别。
    示例：
        A = categorical(["pumpkin" "cherry" "mango" "carrot" "kiwi" "cucumber"]);
        B = mergecats(A, ["cherry" "mango" "kiwi"], "fruit");
        categories(B)    % carrot, fruit, cucumber, pumpkin
)");

namespace {

bool has_visible_byte(const std::string& s)
{
    // isspace is undefined for negative values, and bytes of non-ASCII names can be negative as
    // plain char, hence the cast.
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return true;
    return false;
}

std::string merged_name_argument(const zo_obj& v)
{
    const dim_vec& d = v.base()->dims();
    // Accepts an empty char array at this point; it is refused below by the same check that
    // catches names made up of blanks.
    const bool char_ok = v.type == tc_char && (v.base()->numel() == 0 || (d.size() == 2 && d[0] == 1));
    const bool string_ok = v.type == tc_string && v.base()->numel() == 1;
    if (!char_ok && !string_ok)
        frame::user_error(categorical_msg::newcat_class);
    std::string name = internal::strtrim_space(v.as_string());
    if (name == "<undefined>")
        frame::user_error(categorical_msg::newcat_undefined);
    if (name.empty())
        frame::user_error(categorical_msg::newcat_class);
    return name;
}

} // namespace

void builtin_mergecats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_argument_categorical);
    if (frame::is_void_placeholder(*out[0]))
        frame::user_error(categorical_msg::mergecats_void);
    std::vector<std::string> oldcats;
    try {
        oldcats = internal::as_string_vector(in[1], true);
    } catch (const std::exception&) {
        frame::user_error(categorical_msg::oldcats_class);
    }
    for (const std::string& n : oldcats)
        if (!has_visible_byte(n))
            frame::user_error(categorical_msg::oldcategories_blank);
    const std::vector<std::string>& list = a.category_names();
    const std::vector<int64> found = text_to_category_codes(oldcats, list);
    std::vector<int64> merged;
    std::vector<bool> listed(list.size(), false);
    std::string first_merged;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // text_to_category_codes gives positions one higher than the index in list. Results below
        // 1 are names without a category or the undefined slot, and repeats are skipped so that
        // merged holds distinct codes.
        const int64 c = found[i] - 1;
        if (c < 1 || listed[static_cast<std::size_t>(c)])
            continue;
        if (merged.empty())
            first_merged = oldcats[i];
        listed[static_cast<std::size_t>(c)] = true;
        merged.push_back(c);
    }
    // With nothing to merge the input is returned as it is, before the new name is examined.
    if (merged.empty()) {
        frame::write_result(out, 0, *in[0]);
        return;
    }
    // The default name is the first one listed, even if it is not a category itself: merging "fig"
    // and "kiwi" yields "fig" where just "kiwi" exists. first_merged, used in the error text, is
    // the first that does exist.
    const std::string first_listed = oldcats.front();
    validate_category_names(oldcats, drop_duplicates, "oldcats");
    const int64 lo = *std::min_element(merged.begin(), merged.end());
    const int64 hi = *std::max_element(merged.begin(), merged.end());
    // Distinct codes are contiguous exactly when their span equals their number: 2, 4, 5 spans 4
    // positions with 3 codes and is refused.
    if (a.is_ordinal() && hi - lo + 1 != static_cast<int64>(merged.size()))
        frame::user_error(categorical_msg::merge_not_adjacent);
    const std::string newcat = in.size() == 3 ? merged_name_argument(*in[2]) : first_listed;
    // The merged name may not be that of a category that stays apart.
    const long taken = a.get_code(newcat);
    // Reusing the name of a category being merged is allowed, since that category disappears into
    // the result.
    if (taken >= 1 && !listed[static_cast<std::size_t>(taken)])
        frame::user_error(categorical_msg::rename_taken, first_merged, newcat);
    std::vector<std::string> names;
    std::vector<int64> map(list.size(), 0);
    int64 removed = 0;
    // Merging codes 2, 4 and 5 out of 1 to 6 sends 4 and 5 to 2 and moves 6 down to 4, while 1 and
    // 3 stay.
    for (std::size_t c = 0; c < list.size(); ++c) {
        const bool gone = listed[c] && static_cast<int64>(c) != lo;
        if (gone) {
            map[c] = lo;
            ++removed;
            continue;
        }
        map[c] = static_cast<int64>(c) - removed;
        names.push_back(list[c]);
    }
    // Nothing before lo is removed, so lo is still the right index in the shortened list.
    names[static_cast<std::size_t>(lo)] = newcat;
    zo_obj b = make_categorical_from_list(a.dims(), names, categorical_type(a), false);
    remap_codes(a.codes(), map, b.get<categorical>().codes().data());
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
