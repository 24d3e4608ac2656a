// issortedrows: the column list, the direction words and the two options,
// the answers for empty and one-row inputs, and the dispatch to the checks.
#include <cstring>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "sort/rows_check.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// Answers whether the rows of a dense, sparse or string array are in order by a list of key
// columns. The arguments become 1-based columns, direction codes and two option indices before the
// data is looked at, so a bad argument is reported for an empty array too. An empty input then
// answers true, a single row needs at most one NaN test, and larger inputs go to the typed check
// for their class. Column signs carry the direction only while the options are read; afterwards
// the direction codes alone decide.
ZV_REGISTER(issortedrows, R"(
issortedrows 确定矩阵的行是否已排序。

    TF = issortedrows(A) 当 A 的行按升序排列时返回逻辑值 1 (true)，否则返回逻辑值 0 (false)。
    行按第一列排序，第一列相等时依次按后续各列排序。

    TF = issortedrows(A,column) 按 column 指定的列检查 A 的行是否已排序。
    例如，issortedrows(A,[4 6]) 先按第四列、再按第六列检查。
    例如，issortedrows(A,-4) 检查第四列是否按降序排列。

    TF = issortedrows(___,direction) 按 direction 指定的方向检查，direction 可取：
        'ascend'          - (默认值) 升序
        'descend'         - 降序
        'monotonic'       - 升序或降序
        'strictascend'    - 严格升序，不含重复值和 NaN
        'strictdescend'   - 严格降序，不含重复值和 NaN
        'strictmonotonic' - 严格升序或严格降序，不含重复值和 NaN
    例如，issortedrows(A,[2 3],{'ascend' 'descend'}) 检查第二列升序、第三列降序。

    TF = issortedrows(___,'MissingPlacement',M) 指定缺失值的位置：'auto'、'first' 或 'last'。
    例如，issortedrows(A,'MissingPlacement','first') 要求 NaN 位于其他元素之前。

    TF = issortedrows(___,'ComparisonMethod',C) 指定元素比较方法：'auto'、'real' 或 'abs'。
    例如，issortedrows(A,'ComparisonMethod','abs') 按模检查。

    示例：
    a = magic(4)
    issortedrows(a)
    issortedrows(a,[2 4],{'monotonic','descend'})
)");

namespace {

using sorting::key_list;

// Direction codes are 1 ascend, 2 descend, 3 monotonic, and 4 to 6 their strict forms in the same
// order. The directions list holds one code for all key columns or one code per column.
void issortedrows_options(const Ins& in, key_list& columns, key_list& directions, int& missing, int& method);
bool one_row_answer(const zo_obj& a, const key_list& columns, const key_list& directions);
bool check(const zo_obj& a, const key_list& columns, key_list& directions, int missing, int method);

} // namespace

void builtin_issortedrows(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    key_list columns, directions;
    int missing = 0, method = 0;
    issortedrows_options(in, columns, directions, missing, method);
    const zo_obj& a = *in[0];
    bool answer = true;
    if (a.base()->numel() == 0)
        answer = true;
    else if (a.base()->dims()[0] == 1)
        answer = one_row_answer(a, columns, directions);
    else {
        // Index 0 is 'auto': complex storage resolves to 2 ('abs') and other classes to 1
        // ('real'), so the check never receives 0.
        if (method == 0)
            method = frame::is_complex_storage(a.type) ? 2 : 1;
        answer = check(a, columns, directions, missing, method);
    }
    *out[0] = zo_obj(answer);
}

namespace {

bool accepted(int code)
{
    // The check treats whatever is neither dense nor sparse as string, so a class added here needs
    // its own branch there.
    return frame::is_dense_class(code) || code == tc_string || frame::is_sparse_class(code);
}

// The text stands at the start of the word (the empty text included).
bool starts_word(const std::string& text, const char* word)
{
    // The length test refuses longer texts: 'desc' matches "descend", but 'descending' (10 letters
    // against 7) does not.
    return text.size() <= std::strlen(word) && std::strncmp(word, text.data(), text.size()) == 0;
}

// Direction code of one text: the first three words by prefix, the strict
// ones only from seven letters on; 0 for no direction word.
int issortedrows_direction_keyword(const std::string& text)
{
    const std::string t = sorting::ascii_lower(text);
    // An empty text matches this first test and so means ascending.
    if (starts_word(t, "ascend"))
        return 1;
    if (starts_word(t, "descend"))
        return 2;
    if (starts_word(t, "monotonic"))
        return 3;
    // The six letters of 'strict' begin all three words; the seventh tells them apart, as in
    // 'stricta', 'strictd' and 'strictm'.
    if (t.size() >= 7) {
        if (starts_word(t, "strictascend"))
            return 4;
        if (starts_word(t, "strictdescend"))
            return 5;
        if (starts_word(t, "strictmonotonic"))
            return 6;
    }
    return 0;
}

// One code per key column from its sign, the columns made positive.
void directions_from_signs(key_list& columns, key_list& directions)
{
    directions.clear();
    for (auto& c : columns) {
        // Columns {4, -2} become directions {1, 2} and columns {4, 2}.
        directions.push_back(c < 0 ? 2 : 1);
        c = c < 0 ? -c : c;
    }
}

// False when the argument is the first option name, not a direction.
bool issortedrows_directions(const V& arg, key_list& columns, key_list& directions)
{
    // A char array's rows are its texts: only the first is made before the
    // count is checked, so millions of empty rows cost nothing.
    std::vector<std::string> texts;
    std::size_t count = 0;
    if (arg->type == tc_char) {
        const auto& m = arg->get<matrix<char>>();
        const long rows = m.rows();
        // With no rows the width is 0, which avoids a division by zero and leaves one empty text.
        const long width = rows > 0 ? m.numel() / rows : 0;
        std::string first_row;
        // Storage is column by column, so neighbouring characters of the first row lie a full
        // column apart.
        for (long c = 0; c < width; ++c)
            first_row += m[c * rows];
        texts.push_back(std::move(first_row));
        count = rows > 1 ? static_cast<std::size_t>(rows) : 1;
    } else {
        try {
            texts = internal::as_string_vector(arg, true);
        } catch (const std::invalid_argument&) {
            frame::user_error(rows_msg::order_class);
        }
        count = texts.size();
    }
    if (texts.empty())
        frame::user_error(rows_msg::order_class);
    const int first = issortedrows_direction_keyword(texts[0]);
    if (first == 0) {
        // An option name must be complete here, in any letter case; a shortened one such as
        // 'Missing' ends in the direction word error.
        const std::string t = sorting::ascii_lower(texts[0]);
        if (t != "comparisonmethod" && t != "missingplacement")
            frame::user_error(rows_msg::order_word);
        directions_from_signs(columns, directions);
        return false;
    }
    if (count != 1 && count != columns.size())
        frame::user_error(rows_msg::order_count);
    // Only a char array with several rows gets here with a differing count, and that count now
    // equals the number of key columns, which bounds the conversion.
    if (count != texts.size())
        texts = internal::as_string_vector(arg, true);
    directions.assign(1, first);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const int code = issortedrows_direction_keyword(texts[i]);
        if (code == 0)
            frame::user_error(rows_msg::order_word);
        directions.push_back(code);
    }
    // Explicit directions replace the signs: column -4 with 'ascend' checks column 4 ascending.
    for (auto& c : columns)
        c = c < 0 ? -c : c;
    return true;
}

void issortedrows_options(const Ins& in, key_list& columns, key_list& directions, int& missing, int& method)
{
    const zo_obj& a = *in[0];
    if (a.base()->dims().size() >= 3)
        frame::user_error(rows_msg::first_not_2d);
    if (!accepted(a.type))
        frame::user_error(rows_msg::input_class, type_str(a.type));
    const bool given = sorting::sortrows_columns(in, columns);
    // Without a column argument every column is a key, from left to right, and the positive
    // numbers mean ascending.
    if (!given)
        for (long c = 1; c <= a.base()->dims()[1]; ++c)
            columns.push_back(c);
    // Position of the argument after the array and the optional column list. If it holds a
    // direction, the name-value pairs start one later; if it is an option name, they start right
    // there.
    const std::size_t at = given ? 2 : 1;
    std::size_t pairs = at;
    if (in.size() > at) {
        if (issortedrows_directions(in[at], columns, directions))
            pairs = at + 1;
    } else {
        directions_from_signs(columns, directions);
    }
    internal::NameValueParser parser;
    parser.add_string_opt_option("ComparisonMethod", {"auto", "real", "abs"});
    parser.add_string_opt_option("MissingPlacement", {"auto", "first", "last"});
    parser.parse(in, int(pairs));
    method = parser.get_index("ComparisonMethod");
    missing = parser.get_index("MissingPlacement");
}

// One row is in order, except that a strict direction refuses a NaN in the
// first key column of a floating row.
bool one_row_answer(const zo_obj& a, const key_list& columns, const key_list& directions)
{
    // Codes below 4 are not strict, and one row satisfies those whatever it holds.
    if (columns.empty() || directions.empty() || directions[0] < 4)
        return true;
    // With a single row, the zero-based column number is also the element's linear index.
    const long c = long(columns[0]) - 1;
    auto is_nan = [](const auto& x) {
        if constexpr (is_complex_v<std::decay_t<decltype(x)>>)
            return x.real() != x.real() || x.imag() != x.imag();
        else
            return x != x;
    };
    bool nan = false;
    frame::dispatch_dense(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            // Other classes leave the flag false, so their single row passes under a strict
            // direction too.
            if constexpr (sorting::is_floating_v<T> || is_complex_v<T>)
                nan = is_nan(a.get<matrix<T>>()[c]);
        },
        [&] {
            frame::dispatch_sparse(
                a.type,
                [&](auto t) {
                    using T = typename decltype(t)::type;
                    if constexpr (sorting::is_floating_v<T> || is_complex_v<T>) {
                        const auto& s = a.get<sparse_matrix<T>>();
                        // A column of a one-row sparse matrix stores at most one entry. Equal
                        // column pointers mean an unstored zero, which is no NaN, and reading a
                        // value then would pick up another column's entry or run past the end.
                        if (s.jc()[c + 1] > s.jc()[c])
                            nan = is_nan(s.pr()[s.jc()[c]]);
                    }
                },
                [] {});
        });
    return !nan;
}

bool check(const zo_obj& a, const key_list& columns, key_list& directions, int missing, int method)
{
    // The class is passed as an explicit template argument: the element type for dense arrays, the
    // sparse matrix type for sparse ones, and std::string when both dispatches fall through.
    auto as = [&]<class C>() { return sorting::issortedrows_typed<C>(a, columns, directions, missing, method); };
    return frame::dispatch_dense(
        a.type, [&](auto t) { return as.template operator()<typename decltype(t)::type>(); },
        [&] {
            return frame::dispatch_sparse(
                a.type, [&](auto t) { return as.template operator()<sparse_matrix<typename decltype(t)::type>>(); },
                [&] { return as.template operator()<std::string>(); });
        });
}

} // namespace
} // namespace zenvol
