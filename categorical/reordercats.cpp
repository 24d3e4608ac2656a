/*
 * Rearranges the categories of a categorical array so that each element still belongs to the same
 * category. With one input, a copy of the array reorders its own names. With two, the order is
 * read as numeric positions or as names, and both readings produce the same pair: the new name
 * list and a map from old code to new code, through which the elements are then translated.
 */
#include <unordered_map>

#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(reordercats, R"(
reordercats 对分类数组中的类别重新排序。
    B = reordercats(A) 将类别按字母顺序排列。
    B = reordercats(A,neworder) 按 neworder 排列类别：neworder 为类别名称的一个排列
        （字符串数组或字符向量元胞数组），或当前顺序中位置 1 到 n 的一个排列。
    每个元素保留其类别；有序分类数组的新顺序即新的大小顺序。
    示例：
        A = categorical(["A" "B" "C"], ["B" "C" "A"]);
        categories(A)                  % B, C, A
        categories(reordercats(A))     % A, B, C
)");

void builtin_reordercats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    // Looked up once, the first time this line runs, and reused by the refusals of later calls.
    static const std::string permutation_text = frame::tr(categorical_msg::not_permutation);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_argument_categorical);
    if (frame::is_void_placeholder(*out[0]))
        frame::user_error(in.size() == 2 ? categorical_msg::reordercats_void2 : categorical_msg::reordercats_void1);
    auto refuse = [&]() { throw std::invalid_argument(permutation_text); };
    if (in.size() == 1) {
        // b starts as a copy of the input, so copy_on_write has to come before the names are
        // reordered in place.
        zo_obj b = *in[0];
        b.copy_on_write(false);
        b.get<categorical>().reorder_category_names();
        frame::write_result(out, 0, std::move(b));
        return;
    }
    const std::vector<std::string>& list = a.category_names();
    // Slot 0 is not a category. The test for an empty list keeps the unsigned subtraction from
    // wrapping.
    const std::size_t n = list.empty() ? 0 : list.size() - 1;
    std::vector<int64> map(n + 1, 0);
    std::vector<std::string> names;
    names.reserve(n + 1);
    const V& order = in[1];
    // This range test relies on the numeric order of the tc_ codes; a type outside it is read as
    // names.
    if (order->type >= tc_int8 && order->type <= tc_complex_single) {
        std::vector<long> positions;
        try {
            positions = internal::as_index_vector(order, 0);
        } catch (const std::exception&) {
            refuse();
        }
        if (positions.size() != n)
            refuse();
        // Position of the first mention of each category.
        std::vector<int64> at(n + 1, 0);
        // Runs backwards so that the first mention is the one that stays. Repeats need no test of
        // their own: with exactly n positions, a repeated or out-of-range one leaves some category
        // unmentioned, which the next loop refuses.
        for (std::size_t i = positions.size(); i-- > 0;) {
            const long p = positions[i] + 1;
            if (p >= 1 && static_cast<std::size_t>(p) <= n)
                at[static_cast<std::size_t>(p)] = static_cast<int64>(i) + 1;
        }
        for (std::size_t j = 1; j <= n; ++j) {
            if (at[j] == 0)
                refuse();
            // For the order [3 1 2], at[3] is 1, at[1] is 2 and at[2] is 3, so elements with old
            // code 1 get code 2.
            map[j] = at[j];
        }
        names.emplace_back();
        // Each p lies in 0 to n - 1 by now, and the + 1 steps over slot 0 of list.
        for (long p : positions)
            names.push_back(list[static_cast<std::size_t>(p + 1)]);
    } else {
        std::vector<std::string> given;
        try {
            given = internal::as_string_vector(order, true);
        } catch (const std::exception&) {
            refuse();
        }
        if (given.size() != n)
            refuse();
        validate_category_names(given, reject_duplicates, "neworder");
        std::unordered_map<std::string, int64> position;
        for (std::size_t i = 0; i < given.size(); ++i)
            position.emplace(given[i], static_cast<int64>(i) + 1);
        // Both lists hold n names, so a name in given that is no category shows up as an old
        // category that cannot be found.
        for (std::size_t j = 1; j <= n; ++j) {
            auto it = position.find(list[j]);
            if (it == position.end())
                refuse();
            map[j] = it->second;
        }
        names.emplace_back();
        names.insert(names.end(), given.begin(), given.end());
    }
    zo_obj b = make_categorical_from_list(a.dims(), names, categorical_type(a), true);
    // map[0] is still 0 from its construction, so elements with code 0 keep it.
    remap_codes(a.codes(), map, b.get<categorical>().codes().data());
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
