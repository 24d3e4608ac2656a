// sortrows: the key columns, the direction and the two options, a cell input
// turned into a matrix and back, and the dispatch to the row sorters.
#include <cstdlib>

#include "cellstruct/cellstruct.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "sort/rows_api.hpp"
#include "sort/sort.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// Registers and runs the sortrows builtin. The arguments are read from left to right: key columns,
// then direction, then name-value pairs, and each reader tells whether it consumed its argument so
// that the next one knows where to start. Keys are 1-based column numbers whose sign carries the
// direction, and key 0 stands for the row labels of a table or timetable. Tables and timetables go
// to sortrows_tabular, other classes to the row sorter of their class. A cell is turned into a
// matrix before the keys are read and the sorted matrix back into a cell at the end.
ZV_REGISTER(sortrows, R"(
sortrows 将矩阵按照行进行排列。

  数组数据
    B = sortrows(A) 基于第一列中的元素按升序对矩阵行进行排序。当第一列包含重复的元素时，
    sortrows 会根据下一列中的值进行排序，并对后续的相等值重复此行为。

    B = sortrows(A, cols) 按照向量 cols 指定的列对 A 进行排序。例如，sortrows(A,4) 会基于
    第四列中的元素按升序对 A 的行进行排序。sortrows(A,[4 -6]) 首先基于第四列中的元素按
    升序对 A 的行进行排序，然后基于第六列中的元素按降序排序。

    B = sortrows(___, direction) 按 direction 指定的顺序对 A 的行进行排序。direction 可以是
    'ascend'（默认值）或 'descend'，也可以是由这两个值组成的元胞数组，为每一列指定一个方向。

    B = sortrows(___, name, value, ...) 指定用于行排序的其他参数：
        'ComparisonMethod' - 元素比较方法：
            'auto' - (默认值) A 为实数时按 real(A) 排序，A 为复数时按 abs(A) 排序。
            'real' - 按 real(A) 排序；实部相等时按 imag(A) 排序。
            'abs'  - 按 abs(A) 排序；模相等时按区间 (-π,π] 中的 angle(A) 排序。
        'MissingPlacement' - 缺失值的位置：
            'auto'  - (默认值) 升序时缺失值放在最后，降序时放在最前面。
            'first' - 缺失值放在最前面。
            'last'  - 缺失值放在最后。

    [B, I] = sortrows(___) 还返回描述行重新排列的索引向量，即 B = A(I,:)。

  表数据
    tblB = sortrows(tblA) 基于第一个变量中的值按升序对表的行进行排序，相等时依次按后续变量排序。
    tblB = sortrows(tblA,'RowNames') 基于行名称对表进行排序。
    tblB = sortrows(tblA,rowDimName) 沿第一个维度的名称对表进行排序（表按行名称，时间表按行时间）。
    tblB = sortrows(tblA,vars) 按 vars 指定的变量对表进行排序。
    tblB = sortrows(tblA,___,direction) 按 direction 指定的顺序进行排序。
    tblB = sortrows(tblA,___,Name,Value) 指定用于行排序的其他参数。
    [tblB,index] = sortrows(tblA,___) 还返回索引向量，即 tblB = tblA(index,:)。

注：该函数暂不支持稀疏矩阵和元胞数组的输入。
)");

namespace {

bool sortrows_directions(const Ins& in, bool key_consumed, sorting::key_list& keys, std::size_t key_count,
                         bool& descending_labels);
void dispatch(const V& a, const sorting::key_list& keys, const sorting::table_sort_options& options, Outs& out);
W sortrows_cells_out(const zo_obj& sorted);

// Classes that need no conversion before sorting. A cell is handled before this test, and a sparse
// matrix fails it.
bool accepted_as_is(int code)
{
    return frame::is_dense_class(code) || code == tc_string || code == tc_table || code == tc_datetime ||
           code == tc_duration || code == tc_timetable;
}

// Every column, in order; returns how many keys that is. The rows of a matrix
// with one row or none keep their order whatever the keys: there the first
// column stands for all of them (a matrix of no rows may have more columns
// than a list of keys could hold), and the checks still count every column.
std::size_t default_keys(const zo_obj& a, sorting::key_list& keys)
{
    // Key 0 alone: a timetable sorts by its row times unless told otherwise.
    if (a.type == tc_timetable) {
        keys.assign(1, 0);
        return 1;
    }
    const bool tabular = a.type == tc_table;
    // A table counts its variables, whatever their widths; other classes count the columns of the
    // matrix.
    const long n = tabular ? long(a.get<table>().col_names().size()) : a.base()->dims()[1];
    if (!tabular && n > 1 && a.base()->dims()[0] <= 1) {
        keys.assign(1, 1);
        return static_cast<std::size_t>(n);
    }
    for (long k = 1; k <= n; ++k)
        keys.push_back(k);
    return keys.size();
}

} // namespace

void builtin_sortrows(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 2);
    Ins args(in); // a cell input is replaced by its matrix in this copy only
    const bool cell = args[0]->type == tc_cell;
    if (cell)
        sorting::sortrows_cell_input(args[0]);
    else if (!accepted_as_is(args[0]->type))
        frame::user_error(rows_msg::bad_class);

    // The signed key list is shared by the steps below: the key reader or default_keys fills it,
    // sortrows_directions rewrites its signs, and the sorters read it.
    sorting::key_list keys;
    const int type = args[0]->type;
    const bool key_consumed = type == tc_table       ? sorting::sortrows_table_vars(args, keys)
                              : type == tc_timetable ? sorting::sortrows_timetable_vars(args, keys)
                                                     : sorting::sortrows_columns(args, keys);
    // Has to come before the directions, which set signs on existing keys and are counted against
    // key_count. For a one-row matrix with 5 columns key_count is 5 although keys holds one entry.
    const std::size_t key_count = key_consumed ? keys.size() : default_keys(*args[0], keys);
    bool descending_labels = false;
    const bool direction_consumed = sortrows_directions(args, key_consumed, keys, key_count, descending_labels);

    internal::NameValueParser parser;
    parser.add_string_opt_option("ComparisonMethod", {"auto", "real", "abs"});
    parser.add_string_opt_option("MissingPlacement", {"auto", "first", "last"});
    // First argument after those consumed: in sortrows(A,[1
    // -2],'descend','MissingPlacement','last') both flags are set and the pairs start at index 3.
    parser.parse(args, 1 + int(key_consumed) + int(direction_consumed));
    sorting::table_sort_options options{parser.get_index("ComparisonMethod"), parser.get_index("MissingPlacement"),
                                        parser.is_default_value("ComparisonMethod"),
                                        parser.is_default_value("MissingPlacement"), false};
    // A cell input goes on only while both options are at their defaults.
    if (cell && !(options.method_default && options.missing_default))
        frame::user_error(rows_msg::cell_options);

    // The row labels have no sign in the key list; a descending direction
    // given with them sorts them descending.
    options.labels_descending = descending_labels;
    if (type == tc_table || type == tc_timetable) {
        sorting::sortrows_tabular(args[0], keys, options, out);
        return;
    }
    dispatch(args[0], keys, options, out);
    // Only slot 0 is rebuilt; the row index, if asked for, stays as the sorter wrote it.
    if (cell) {
        const int sorted = out[0]->type;
        if (frame::is_dense_class(sorted) || sorted == tc_string)
            out[0] = sortrows_cells_out(*out[0]);
    }
}

namespace sorting {

// Reads a numeric second argument as signed key columns. False leaves the argument for the
// direction or option readers; true with no keys added means an empty list was given, which
// differs from no list, as default_keys is then not called. The table readers use it too, with n
// counting variables instead of matrix columns.
bool sortrows_columns(const Ins& in, key_list& keys)
{
    if (in.size() < 2)
        return false;
    const zo_obj& arg = *in[1];
    if (!(frame::is_numeric_class(arg.type) || arg.type == tc_sparse_double || arg.type == tc_sparse_single))
        return false;
    const zo_obj& a = *in[0];
    const long n = (a.type == tc_table || a.type == tc_timetable) ? long(a.get<tabular_base>().col_names().size())
                                                                   : a.base()->dims()[1];
    std::vector<std::int64_t> list;
    if (arg.type == tc_sparse_double || arg.type == tc_sparse_single) {
        // An empty sparse list means no keys, as [] does.
        frame::dispatch_sparse(
            arg.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                // The generic lambda is compiled for each sparse class the dispatcher knows, so
                // the conversion to double is limited to the two classes admitted above.
                if constexpr (std::is_same_v<T, double> || std::is_same_v<T, single>) {
                    const auto& s = arg.get<sparse_matrix<T>>();
                    if (s.numel() == 0)
                        return;
                    // The list has to be one row with every element stored; an implicit zero would
                    // name no column.
                    if (s.dims()[0] != 1 || s.nnz() != s.numel())
                        frame::user_error(rows_msg::bad_columns);
                    for (long k = 0; k < s.nnz(); ++k) {
                        const double x = double(s.pr()[k]);
                        // Written as a negated range test so that NaN, for which both comparisons
                        // are false, is refused before the conversion to an integer.
                        if (!(x >= 1 && x <= double(n)))
                            frame::user_error(rows_msg::bad_columns);
                        list.push_back(std::int64_t(x));
                    }
                }
            },
            [] {});
    } else {
        W ints;
        try {
            ints = arg.as_int_mat();
        } catch (const std::invalid_argument&) {
            frame::user_error(rows_msg::bad_columns);
        }
        const auto& m = ints->get<matrix<int32>>();
        const dim_vec& d = m.dims();
        // An empty matrix of any shape passes as no keys; otherwise a single row or a single
        // column is required.
        const bool vector = d.size() == 2 && (d[0] == 1 || d[1] == 1);
        if (m.numel() != 0 && !vector)
            frame::user_error(rows_msg::bad_columns);
        list.assign(m.begin(), m.end());
    }
    // One slot more than there are columns, so that the 1-based number indexes directly.
    std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
    for (const std::int64_t c : list) {
        // The list holds 64-bit values, so negating even the lowest 32-bit integer does not
        // overflow.
        const std::int64_t magnitude = c < 0 ? -c : c;
        if (c == 0 || magnitude > n)
            frame::user_error(rows_msg::bad_columns);
        // The first mention of a column wins, sign included, since a later one could only compare
        // rows already tied on it: [2 -2 1] leaves the keys 2 and 1.
        if (taken[std::size_t(magnitude)])
            continue;
        taken[std::size_t(magnitude)] = true;
        keys.push_back(c);
    }
    return true;
}

// A cell of char vectors sorts as strings; a cell of values of one class as
// the array its contents join into.
void sortrows_cell_input(V& value)
{
    if (value->is_cell_of_char_vector()) {
        value = internal::cell_as_string_mat(value);
        return;
    }
    const auto& cells = value->get<matrix<W>>();
    if (cells.numel() == 0) {
        // An empty cell becomes an empty double matrix of the same dimensions, so there is no
        // first element to read below.
        value = std::make_shared<const zo_obj>(tc_double, std::make_shared<matrix<double>>(cells.dims()));
        return;
    }
    // The first element alone decides between the errors here; contents that do not join are
    // reported by the catch around builtin_cell2mat.
    const int first = cells[0]->type;
    if (first == tc_string)
        frame::user_error(rows_msg::cell_string);
    if (!frame::is_dense_class(first))
        frame::user_error(rows_msg::cell_class, type_str(first));
    Ins join_in{value};
    Outs join_out = frame::fresh_slots(1);
    try {
        builtin_cell2mat(join_in, join_out);
    } catch (...) {
        frame::user_error(rows_msg::cell_contents);
    }
    value = join_out[0];
}

} // namespace sorting

namespace {

// 0 "ascend" (the empty text too), 1 "descend", -1 no direction word; a
// prefix of the word, tried in that order.
int direction_word(const std::string& text)
{
    // Lowering the text first makes the match ignore case: "DESC" becomes "desc", a prefix of
    // "descend", and gives 1.
    const std::string t = sorting::ascii_lower(text);
    if (std::string("ascend").compare(0, t.size(), t) == 0 && t.size() <= 6)
        return 0;
    if (std::string("descend").compare(0, t.size(), t) == 0 && t.size() <= 7)
        return 1;
    return -1;
}

// Reads the argument after A, or after the keys, as one direction for all keys or one direction
// per key. Returns false when there is no such argument or when a single text is no direction
// word, since it may be the name of an option.
bool sortrows_directions(const Ins& in, bool key_consumed, sorting::key_list& keys, std::size_t key_count,
                         bool& descending_labels)
{
    const std::size_t pos = key_consumed ? 2 : 1;
    if (in.size() <= pos)
        return false;
    // Counted before the texts are made: a char array of millions of empty
    // rows is no list of directions.
    const long direction_rows = in[pos]->type == tc_char ? in[pos]->base()->dims()[0] : 0;
    if (direction_rows > 1 && static_cast<std::size_t>(direction_rows) != key_count)
        frame::user_error(rows_msg::direction_count);
    std::vector<std::string> texts;
    try {
        texts = internal::as_string_vector(in[pos], true);
    } catch (const std::invalid_argument&) {
        frame::user_error(rows_msg::direction_class);
    }
    if (texts.empty())
        frame::user_error(rows_msg::direction_empty);
    // Works on the magnitude, so a direction overrides the signs in the key list: [2 -3] with
    // 'descend' becomes [-2 -3], with 'ascend' [2 3]. Key 0 stays 0, which is why labels need
    // their own flag.
    auto apply = [](std::int64_t& k, int word) { k = word == 0 ? std::llabs(k) : -std::llabs(k); };
    if (texts.size() == 1) {
        const int word = direction_word(texts[0]);
        if (word < 0)
            return false;
        for (auto& k : keys)
            apply(k, word);
        descending_labels = word == 1;
        return true;
    }
    if (texts.size() != key_count)
        frame::user_error(rows_msg::direction_count);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int word = direction_word(texts[i]);
        // Several texts cannot be an option name, so an unknown word among them is an error
        // instead of a false return.
        if (word < 0)
            frame::user_error(rows_msg::direction_word);
        if (i < keys.size())
            apply(keys[i], word);
    }
    return true;
}

void dispatch(const V& a, const sorting::key_list& keys, const sorting::table_sort_options& options, Outs& out)
{
    // with_row_class reports whether the class has a row sorter; the lambda runs with that class
    // as C.
    const bool sorted = sorting::with_row_class(a->type, [&]<class C>() {
        sorting::sortrows_typed<C>(*a, keys, options.method_code, options.missing, out);
    });
    if (!sorted)
        frame::user_error(rows_msg::bad_class);
}

// The sorted matrix as a cell of scalars (of char rows for strings, whole:
// a zero byte inside a text stays).
W sortrows_cells_out(const zo_obj& sorted)
{
    const dim_vec& dims = sorted.base()->dims();
    auto cells = std::make_shared<cell_array>(dims);
    // Builds each cell from its linear index, so the cell array keeps the shape of the sorted
    // matrix.
    auto fill = [&](auto make) {
        for (long i = 0; i < cells->numel(); ++i)
            (*cells)[i] = std::make_shared<zo_obj>(make(i));
    };
    if (sorted.type == tc_string) {
        const auto& s = sorted.get<matrix<std::string>>();
        fill([&](long i) {
            const std::string& text = s[i];
            // An empty text becomes a 0-by-0 char array, "ab" a 1-by-2 one.
            auto row = std::make_shared<matrix<char>>(dim_vec{text.empty() ? 0L : 1L, long(text.size())});
            std::copy(text.begin(), text.end(), row->data());
            return zo_obj(tc_char, std::move(row));
        });
    } else {
        frame::dispatch_dense(
            sorted.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                const auto& m = sorted.get<matrix<T>>();
                fill([&](long i) { return zo_obj(m[i]); });
            },
            [] {});
    }
    return std::make_shared<zo_obj>(tc_cell, std::move(cells));
}

} // namespace
} // namespace zenvol
