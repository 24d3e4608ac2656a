/*
 * Builds a categorical array from data, an optional value set, optional category names and
 * name-value options. The constructor separates positional inputs from options, and the class of
 * the data picks the route that yields category names and one code per element. Codes count from 1
 * and 0 marks an undefined element. Supplied names are applied after the codes are found, since
 * equal names merge categories and renumber them. Last, a reserved empty entry is put before the
 * names, so that a code indexes the finished list directly.
 */
#include <cctype>
#include <charconv>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "categorical/categorical.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/categorical_flow.hpp"
#include "categorical/category_values.hpp"
#include "categorical/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

const frame::registration categorical_registration{"categorical", &builtin_categorical, R"(
categorical 数组，包含分配给类别的值。
    B = categorical(A) 基于数组 A 创建分类数组。B 的类别是 A 中经过排序的唯一
        值（缺失值除外：NaN、空文本或 <undefined> 元素为未定义），类别名称由这些
        值生成。A 可以是数值数组、逻辑数组、字符串数组、字符向量元胞数组或分类数组。
    B = categorical(A,valueset) 为 valueset 中的每个值创建一个类别，按 valueset 的
        顺序排列。A 中不属于 valueset 的元素为未定义。
    B = categorical(A,valueset,catnames) 以 catnames 命名类别；catnames 中名称相同的
        值合为一个类别。
    B = categorical(A,___,Name,Value) 指定选项：
        'Ordinal'    true 时创建有序分类数组（类别的顺序即大小顺序）。
        'Protected'  true 时类别受保护，不能赋入新类别的值。有序数组总是受保护。
    示例：
        B = categorical(["BG" "R" "OR" "YG"], ["BG" "G" "LG" "YG"], ["green" "green" "green" "green"])
        % B 只有一个类别 green，元素为 green <undefined> <undefined> green
)"};

// ---- options ---------------------------------------------------------------------------

bool is_categorical_option_name(const zo_obj& v)
{
    const bool char_row = v.type == tc_char && v.base()->dims().size() == 2 && v.base()->dims()[0] == 1;
    const bool string_scalar = v.type == tc_string && v.base()->numel() == 1;
    if (!char_row && !string_scalar)
        return false;
    std::string text = v.as_string();
    // Every word starts with the empty text, so it would pass the prefix test below.
    if (text.empty())
        return false;
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A prefix is enough, in any letter case: "O", "ord" and "PROT" all count as option names.
    return std::string_view("ordinal").starts_with(text) || std::string_view("protected").starts_with(text);
}

// TYPE and the number of positional inputs.
std::pair<int, std::size_t> categorical_option_scan(const Ins& in)
{
    if (in.size() == 1)
        return {categorical::plain, 1};
    internal::NameValueParser parser;
    parser.add_logical_option("Ordinal", false);
    parser.add_logical_option("Protected", false);
    // At most two positional inputs follow the data, so options start at 3 unless a name stands
    // earlier. A name counts only if a value follows it: in categorical(A, "Ordinal", true)
    // options start at 1, but in categorical(A, "Ordinal") the text is the value set.
    std::size_t start = 3;
    for (std::size_t k = 1; k <= 2; ++k)
        if (k + 1 < in.size() && is_categorical_option_name(*in[k])) {
            start = k;
            break;
        }
    if (start < in.size())
        parser.parse(in, static_cast<int>(start));
    int type = categorical::plain;
    // Ordinal is tested first and outranks Protected, so both given as true yield the ordinal
    // type.
    if (parser.get_logical("Ordinal")) {
        if (!parser.is_default_value("Protected") && !parser.get_logical("Protected"))
            frame::user_error(categorical_msg::ordinal_unprotected);
        type = categorical::ordinal;
    } else if (parser.get_logical("Protected")) {
        type = categorical::protected_;
    }
    // start can lie past the last input: for data and a value set alone it is still 3, and the
    // minimum gives 2.
    return {type, std::min(in.size(), start)};
}

// ---- the flow every DATA class shares ------------------------------------------------------

derived_categories categories_of_texts(const V& data, const dim_vec& dims)
{
    derived_categories r(dims);
    hashed_text_categories(data, r.names, r.codes.data());
    // The codes already refer to names by position, so default_names has to keep their count and
    // order.
    r.names = text_categories::default_names(r.names);
    return r;
}

derived_categories logical_from_valueset(const Ins& in, std::size_t positional, const dim_vec& dims)
{
    derived_categories r(dims);
    std::vector<bool> set;
    // Names are made here only if no CATEGORYNAMES input will supply them. Both vectors start
    // empty because valueset_to_logical appends to them.
    valueset_to_logical(in[1], positional == 2, set, r.names);
    logical_categories::to_codes(*in[0], set, r.codes.data());
    if (positional == 3)
        apply_category_names(in[2], set.size(), r);
    return r;
}

derived_categories texts_from_valueset(const Ins& in, std::size_t positional, int code, const dim_vec& dims)
{
    derived_categories r(dims);
    // An ordinal value set must have the same category list in the same order as categorical data,
    // whether or not the data is ordinal itself.
    if (code == tc_categorical && in[1]->type == tc_categorical && in[1]->get<categorical>().is_ordinal()) {
        const auto& a = in[0]->get<categorical>().category_names();
        const auto& b = in[1]->get<categorical>().category_names();
        if (a != b)
            frame::user_error(categorical_msg::ordinal_valueset);
    }
    std::vector<std::string> set = text_categories::validate_valueset(in[1], code);
    if (positional == 2)
        r.names = text_categories::default_names(set);
    if (code == tc_categorical) {
        // Each category is looked up once: equal texts give equal codes.
        const categorical& data = in[0]->get<categorical>();
        std::vector<std::string> texts = data.category_names();
        // The reserved entry and unnamed ones are looked up as <undefined>, the text that
        // categorical_element_texts gives their elements.
        texts[0] = "<undefined>";
        for (std::string& t : texts)
            if (t.empty())
                t = "<undefined>";
        const std::vector<int64> of_category = text_to_category_codes(texts, set);
        // of_category is indexed by the old code. If the data's categories are a, b and set holds
        // b, a, old code 1 becomes 2 and old code 2 becomes 1.
        remap_codes(data.codes(), of_category, r.codes.data(), of_category[0]);
    } else {
        const std::vector<int64> codes = text_to_category_codes(text_values(in[0], code), set);
        std::copy(codes.begin(), codes.end(), r.codes.data());
    }
    if (positional == 3)
        apply_category_names(in[2], set.size(), r);
    return r;
}

derived_categories derive_categories(const Ins& in, std::size_t positional, int code, const dim_vec& dims)
{
    const V& data = in[0];
    if (code == tc_logical)
        return positional == 1 ? categories_of_numbers<logical_categories>(data, dims)
                               : logical_from_valueset(in, positional, dims);
    if (code == tc_string || code == tc_cell || code == tc_categorical) {
        if (positional >= 2)
            return texts_from_valueset(in, positional, code, dims);
        if (code == tc_categorical) {
            derived_categories r(dims);
            const categorical& c = data->get<categorical>();
            // Only the names lose the reserved entry. The codes are copied unchanged, since code 1
            // already stands for the first name after it.
            r.names.assign(c.category_names().begin() + 1, c.category_names().end());
            std::copy(c.codes().begin(), c.codes().end(), r.codes.data());
            return r;
        }
        return categories_of_texts(data, dims);
    }
    return number_categories_of(in, positional, code, dims);
}

bool supported_data(int code)
{
    return (code >= tc_int8 && code <= tc_complex_single) || code == tc_logical || code == tc_string ||
           code == tc_cell || code == tc_categorical;
}

} // namespace

// CATEGORYNAMES: names of the categories; equal names share one category.
void apply_category_names(const V& given, std::size_t value_count, derived_categories& r)
{
    if (given->type != tc_string && !(given->type == tc_cell && given->is_cell_of_char_vector()))
        frame::user_error(categorical_msg::categorynames_class);
    std::vector<int64> first, index;
    std::vector<std::string> names = given->type == tc_cell ? category_names_from_cell(given, true, first, index)
                                                            : category_names_from_strings(given, true, first, index);
    // index has one entry for each given name, repeats included, so its size is compared with the
    // number of values, not the size of names.
    if (index.size() != value_count)
        frame::user_error(categorical_msg::categorynames_length);
    validate_category_names(names, names_only, "CATEGORYNAMES");
    // index holds positions from 0, while codes count from 1. With the value set BG, G, LG, YG all
    // named green, index is 0 0 0 0, so codes 1 0 0 4 become 1 0 0 1. Undefined elements keep 0.
    if (names.size() < value_count)
        for (int64& c : r.codes)
            if (c != 0)
                c = index[static_cast<std::size_t>(c - 1)] + 1;
    r.names = std::move(names);
}

void builtin_categorical(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 0, 7, 1, 1);
    if (in.empty()) {
        frame::write_result(out, 0, zo_obj(tc_categorical, new categorical(0, 0, false, nullptr, categorical::plain)));
        return;
    }
    const int code = in[0]->type;
    // These classes have messages of their own, raised before the options are parsed, so a bad
    // option can't hide them.
    if (code == tc_char)
        frame::user_error(categorical_msg::from_char);
    if (code == tc_table || code == tc_timetable)
        frame::user_error(categorical_msg::from_table);
    if (code == tc_object)
        frame::user_error(categorical_msg::from_object);
    if (code == tc_struct)
        frame::user_error(categorical_msg::from_struct);
    const auto [type, positional] = categorical_option_scan(in);
    if (!supported_data(code))
        frame::user_error(categorical_msg::unsupported_data);
    const dim_vec dims = internal::getDimVec(in[0]);
    derived_categories r = derive_categories(in, positional, code, dims);
    if (code == tc_categorical && positional == 1) {
        // DATA's list as it stands, reserved entry included.
        frame::write_result(
            out, 0, make_categorical_of_codes(in[0]->get<categorical>().category_names(), type, std::move(r.codes)));
        return;
    }
    // The reserved empty entry goes first, so code k is named by list[k]: with names a and b, code
    // 2 finds b at index 2.
    std::vector<std::string> list;
    list.reserve(r.names.size() + 1);
    list.emplace_back();
    std::move(r.names.begin(), r.names.end(), std::back_inserter(list));
    frame::write_result(out, 0, make_categorical_of_codes(list, type, std::move(r.codes)));
}

// ---- VALUESET of logical DATA ---------------------------------------------------------------

void valueset_to_logical(const V& valueset, bool want_names, std::vector<bool>& values,
                         std::vector<std::string>& names)
{
    const int code = valueset->type;
    if (!(is_integer_code(code) || code == tc_double || code == tc_single || code == tc_logical))
        frame::user_error(categorical_msg::to_logical_class, type_str(code));
    frame::dispatch_dense(
        code,
        [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (!is_complex_v<T>) {
                const auto& m = valueset->get<matrix<T>>();
                // NaN compares unequal to 0, so without this test it would be taken as true.
                if constexpr (std::is_floating_point_v<T>)
                    for (const T& x : m)
                        if (std::isnan(x))
                            frame::user_error(categorical_msg::to_logical_nan);
                // Values are compared by truth, not by number: [0 5] passes as false and true,
                // while [2 5] is refused because both are true. An empty value set passes and adds
                // nothing.
                if (m.numel() > 2 || (m.numel() == 2 && (m[0] != T(0)) == (m[1] != T(0))))
                    frame::user_error(categorical_msg::to_logical_repeats);
                for (const T& x : m)
                    values.push_back(x != T(0));
                if (!want_names)
                    return;
                for (const T& x : m) {
                    if constexpr (std::is_same_v<T, logical>) {
                        names.push_back(x ? "true" : "false");
                    } else if constexpr (std::is_floating_point_v<T>) {
                        // Six fixed decimals turn 5 into 5.000000. The longest finite double needs
                        // a sign, 309 digits, a point and 6 decimals, 317 characters, which fits
                        // the buffer.
                        char buffer[400];
                        auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x),
                                               std::chars_format::fixed, 6);
                        names.emplace_back(buffer, r.ptr);
                    } else if constexpr (std::is_signed_v<T>) {
                        names.push_back(std::to_string(static_cast<long long>(x)));
                    } else {
                        names.push_back(std::to_string(static_cast<unsigned long long>(x)));
                    }
                }
            }
        },
        [] {});
}

std::vector<std::string> categorical_element_texts(const categorical& c)
{
    const auto& names = c.category_names();
    const auto& codes = c.codes();
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(codes.numel()));
    for (int64 k : codes) {
        // Code 0, a code past the end of the list and an empty name all read as <undefined>; the
        // range tests come before names is indexed.
        const bool known = k > 0 && static_cast<std::size_t>(k) < names.size() && !names[static_cast<std::size_t>(k)].empty();
        texts.push_back(known ? names[static_cast<std::size_t>(k)] : std::string("<undefined>"));
    }
    return texts;
}

std::vector<std::string> text_values(const V& value, int data_code)
{
    if (value->type == tc_cell && !value->is_cell_of_char_vector())
        frame::user_error(categorical_msg::cell_not_char_rows);
    if (value->type == tc_categorical)
        return categorical_element_texts(value->get<categorical>());
    std::vector<std::string> texts = internal::as_string_vector(value, true);
    // Texts meant for categorical data keep their blanks, as its category names do in
    // texts_from_valueset; for other data they are trimmed.
    if (data_code != tc_categorical)
        for (std::string& t : texts)
            t = internal::strtrim_space(t);
    return texts;
}

} // namespace zenvol
