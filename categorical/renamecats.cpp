/*
 * Gives the categories of a categorical array new names while every element keeps its integer
 * code. Both call forms end in one complete name list whose slot 0 belongs to no category; a new
 * array is built from that list and the codes of the input are copied over as they are. The plain
 * copy is right only because no step moves, adds or drops a category position.
 */
#include <unordered_set>

#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(renamecats, R"(
renamecats 重命名分类数组中的类别
    B = renamecats(A,newnames) 按顺序将 A 的每个类别重命名为 newnames 中的名称；
        newnames 中的名称个数必须等于类别数。
    B = renamecats(A,oldnames,newnames) 将 oldnames 所列的类别重命名为 newnames 中
        相同位置的名称。名称可以互换，但不能与其他未重命名的类别同名。
    元素、类别的顺序以及有序和受保护属性保持不变。
    示例：
        A = categorical(["one" "two" "one" "two" "three"]);
        B = renamecats(A, 'two', 'four')    % 类别 one, three, four
)");

namespace {

// The catch covers the text conversion alone, so an error from validate_category_names reaches the
// caller with its own message.
std::vector<std::string> renamecats_names(const V& given, const char* class_id, const char* argument)
{
    std::vector<std::string> names;
    try {
        names = internal::as_string_vector(given, true);
    } catch (const std::exception&) {
        frame::user_error(class_id);
    }
    validate_category_names(names, reject_duplicates, argument);
    return names;
}

} // namespace

void builtin_renamecats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_argument_categorical);
    if (frame::is_void_placeholder(*out[0]))
        frame::user_error(in.size() == 2 ? categorical_msg::renamecats_void2 : categorical_msg::renamecats_void3);
    const std::vector<std::string> first = renamecats_names(in[1], categorical_msg::oldnames_class, "oldnames");
    const std::vector<std::string>& list = a.category_names();
    std::vector<std::string> names;
    if (in.size() == 2) {
        // list counts slot 0 and the caller's names do not: three categories mean a list of four
        // and need three names.
        if (first.size() + 1 != list.size())
            frame::user_error(categorical_msg::newnames_count);
        names.reserve(first.size() + 1);
        names.emplace_back();
        names.insert(names.end(), first.begin(), first.end());
    } else {
        const std::vector<std::string> newnames =
            renamecats_names(in[2], categorical_msg::newnames_class, "newnames");
        if (newnames.size() != first.size())
            frame::user_error(categorical_msg::names_length);
        const std::vector<int64> at = text_to_category_codes(first, list);
        // Codes here are 1-based positions in list with slot 0 counted, so the first category has
        // code 2 and anything lower matched no category.
        for (int64 c : at)
            if (c < 2)
                frame::user_error(categorical_msg::oldnames_subset);
        // A new name may equal an existing category only when that category is being renamed too.
        // This lets names be swapped: one, two to two, one passes.
        const std::unordered_set<std::string> olds(first.begin(), first.end());
        for (std::size_t i = 0; i < newnames.size(); ++i)
            if (!olds.count(newnames[i]) && a.get_code(newnames[i]) >= 1)
                frame::user_error(categorical_msg::rename_taken, first[i], newnames[i]);
        names = list;
        // The positions were looked up before any name changed, so a swap cannot hit a name
        // already replaced. Code 3 goes to slot 2.
        for (std::size_t i = 0; i < first.size(); ++i)
            names[static_cast<std::size_t>(at[i] - 1)] = newnames[i];
    }
    zo_obj b = make_categorical_from_list(a.dims(), names, categorical_type(a), false);
    const matrix<int64>& codes = a.codes();
    std::copy(codes.begin(), codes.end(), b.get<categorical>().codes().data());
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
