/*
 * Adds categories to a categorical array, at the end of its list or beside a named category. The
 * wanted names are checked and cut down to the new ones. Without a position they are appended to a
 * copy of the array, so existing codes stay right; with one, the list is rebuilt around the
 * insertion and later codes are shifted.
 */
#include <unordered_set>

#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(addcats, R"(
addcats 将类别添加到分类数组。
    B = addcats(A, newcats) 将 newcats 中的名称作为新类别添加到类别列表的末尾（即
        categories 所列的顺序之后）。B 的元素与 A 相同，新类别没有元素。已是 A 的类别
        的名称不再添加。
    B = addcats(A, newcats, 'Before', catname) 将新类别插在类别 catname 之前。
    B = addcats(A, newcats, 'After', catname) 将新类别插在类别 catname 之后。
    有序分类数组的类别顺序即大小顺序，因此必须指定 'Before' 或 'After'。
)");

namespace {



// The names of newcats that are no category yet, each once, in order.
std::vector<std::string> names_to_add(const categorical& a, const V& given)
{
    std::vector<std::string> newcats = internal::as_string_vector(given, true);
    for (const std::string& n : newcats)
        if (n.empty())
            throw std::invalid_argument(categorical_msg::new_name_empty);
    std::vector<std::string> left;
    std::unordered_set<std::string> seen;
    // A code below 1 means A has no such category. seen drops repeats within newcats; insert
    // copies n, so it has to come before the move.
    for (std::string& n : newcats)
        if (a.get_code(n) < 1 && seen.insert(n).second)
            left.push_back(std::move(n));
    return left;
}

} // namespace

void builtin_addcats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_input_categorical);
    if (in.size() == 3)
        frame::user_error(categorical_msg::wrong_input_count);
    if (a.is_ordinal() && in.size() != 4)
        frame::user_error(categorical_msg::ordinal_needs_position);
    const std::vector<std::string> added = names_to_add(a, in[1]);
    if (in.size() == 2) {
        zo_obj b = *in[0];
        b.copy_on_write(false);
        for (const std::string& n : added)
            b.get<categorical>().add_category_name(n);
        frame::write_result(out, 0, std::move(b));
        return;
    }
    const zo_obj& where = *in[3];
    const dim_vec& wd = where.base()->dims();
    const bool char_ok = where.type == tc_char && (where.base()->numel() == 0 || (wd.size() == 2 && wd[0] == 1));
    const bool string_ok = where.type == tc_string && where.base()->numel() == 1;
    if (!char_ok && !string_ok)
        frame::user_error(categorical_msg::catname_class);
    internal::StringArgParser parser;
    parser.add_option("Direction", {"Before", "After"});
    const Ins words{in[2]};
    const std::map<std::string, int> parsed = parser.parse(words, 0);
    const auto it = parsed.find("Direction");
    const bool after = it != parsed.end() && it->second != 0;
    const std::string catname = where.as_string();
    const long c = a.get_code(catname);
    if (c < 1)
        frame::user_error(categorical_msg::catname_unknown, catname);
    // p is the list index of the first new name. Entry 0 of the list is reserved, so index and
    // code agree. With red, green, blue and two names added before green, p is 2 and k is 2.
    const long p = after ? c + 1 : c;
    const long k = static_cast<long>(added.size());
    std::vector<std::string> list = a.category_names();
    list.insert(list.begin() + std::min<long>(p, static_cast<long>(list.size())), added.begin(), added.end());
    zo_obj b = make_categorical_from_list(a.dims(), list, categorical_type(a), false);
    // Codes from p on move up by k: green goes from 2 to 4, blue from 3 to 5. p is at least 1, so
    // an undefined element's 0 stays 0.
    const int64* from = a.codes().data();
    int64* to = b.get<categorical>().codes().data();
    for (long i = 0; i < a.numel(); ++i)
        to[i] = from[i] >= p ? from[i] + k : from[i];
    frame::write_result(out, 0, std::move(b));
}

} // namespace zenvol
